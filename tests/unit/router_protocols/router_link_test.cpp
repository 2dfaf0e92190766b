// What every router link holds to: a router that keeps sending broken frames has left its
// protocol once it passes the limit, and not before.
#include <gtest/gtest.h>

#include "router_link.h"

using namespace vorn_host;

namespace {

TEST(RouterLink, ARouterLeavesItsProtocolPastTheLimitOfBrokenFrames) {
    EXPECT_FALSE(tooManyBrokenFrames(0));
    EXPECT_FALSE(tooManyBrokenFrames(kMostBrokenFrames));
    EXPECT_TRUE(tooManyBrokenFrames(kMostBrokenFrames + 1));
    EXPECT_EQ(brokenFramesProblem("10.0.0.9:9000"),
              "10.0.0.9:9000 sent more than 64 frames that were broken or beyond the limits; the link was closed");
}

}  // namespace

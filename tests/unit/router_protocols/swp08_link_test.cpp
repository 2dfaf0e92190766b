// What `--router DEVICE=swp08://...` may say: the size the router never announces, and the matrix
// and level; each refusal in one line that names what is wrong. The link's dialogue with a router
// is driven by the Node tests against a stand-in (node_tools/swp08_link_test.js).
#include <gtest/gtest.h>

#include "swp08_link.h"

using namespace vorn_host;

namespace {

std::string refusal(const std::string& url) {
    std::string error;
    EXPECT_FALSE(swp08Address(url, error)) << url;
    return error;
}

TEST(Swp08Address, TheSizeTheMatrixAndTheLevel) {
    std::string error;
    auto address = swp08Address("swp08://10.0.0.9:8910?destinations=4176&sources=4176", error);
    ASSERT_TRUE(address) << error;
    EXPECT_EQ(address->hostPort, "10.0.0.9:8910");
    EXPECT_EQ(address->where.matrix, 0);
    EXPECT_EQ(address->where.level, 0);
    EXPECT_EQ(address->destinations, 4176);
    EXPECT_EQ(address->sources, 4176);
    address = swp08Address("swp08://h:1?level=255&sources=65536&matrix=16&destinations=1", error);
    ASSERT_TRUE(address) << error;
    EXPECT_EQ(address->where.matrix, 16);
    EXPECT_EQ(address->where.level, 255);
    EXPECT_EQ(address->destinations, 1);
    EXPECT_EQ(address->sources, 65536);
}

TEST(Swp08Address, OtherSchemesAreNotItsToRefuse) {
    std::string error;
    EXPECT_FALSE(swp08Address("videohub://h:1", error));
    EXPECT_FALSE(swp08Address("swp8://h:1?destinations=1&sources=1", error));
    EXPECT_EQ(error, "");
}

TEST(Swp08Address, EachRefusalSaysWhatIsWrong) {
    EXPECT_EQ(refusal("swp08://h:1?destinations=16"),
              "swp08://h:1?destinations=16: it lacks sources=N: an SW-P-08 router does not say its size");
    EXPECT_EQ(refusal("swp08://h:1"), "swp08://h:1: it lacks destinations=N: an SW-P-08 router does not say its size");
    EXPECT_EQ(refusal("swp08://h?destinations=1&sources=1"),
              "swp08://h?destinations=1&sources=1: it names no HOST:PORT");
    EXPECT_NE(refusal("swp08://h:1?destinations=1&sources=1&speed=9600").find("\"speed=9600\", which is none of"),
              std::string::npos);
    // Each bound at its edge: one past is refused.
    const char* const beyond[] = {"matrix=256",    "level=256", "level=-1",  "destinations=0",
                                  "sources=65537", "sources=",  "sources=4x"};
    for (const char* field : beyond) {
        const std::string url = std::string("swp08://h:1?destinations=1&sources=1&") + field;
        EXPECT_NE(refusal(url).find("must be a whole number from"), std::string::npos) << url;
    }
}

}  // namespace

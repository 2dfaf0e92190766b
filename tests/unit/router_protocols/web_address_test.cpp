// The addresses NMOS resources name: what is read of them, and what is refused.
#include <gtest/gtest.h>

#include "web_address.h"

using namespace vorn_host;

namespace {

// The target keeps both the path and the query, so "/ws/?uid=7c90" comes back whole.
TEST(WebAddress, ReadsHostPortAndTarget) {
    const auto ws = readWebAddress("ws://172.29.80.52:8870/ws/?uid=7c90");
    ASSERT_TRUE(ws);
    EXPECT_EQ(ws->scheme, "ws");
    EXPECT_EQ(ws->hostPort(), "172.29.80.52:8870");
    EXPECT_EQ(ws->target, "/ws/?uid=7c90");
    // With no port, 80 is filled in; with no path, the target is "/" ahead of the query.
    const auto bare = readWebAddress("http://node?x=1");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->port, "80");
    EXPECT_EQ(bare->target, "/?x=1");
    // The brackets around an IPv6 host are dropped, and 65535 is the highest port that is read.
    const auto v6 = readWebAddress("http://[::1]:65535/x");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, "::1");
    EXPECT_EQ(v6->port, "65535");
}

// Refused: any scheme but http and ws, an empty host, a port of 0, above 65535 or with letters in
// it, a user part, and a space.
TEST(WebAddress, RefusesWhatNamesNoHostOrPort) {
    for (const char* url : {"https://a/", "ftp://a/", "http://", "http://:80/", "http://a:0/", "http://a:65536/",
                            "http://a:8x/", "http://user@a/", "http://a b/", "http://a:123456/"}) {
        EXPECT_FALSE(readWebAddress(url)) << url;
    }
    EXPECT_TRUE(readWebAddress("http://a:1/"));
}

// A path that starts with "/" takes the registry's host and port; a full URL stands alone; a
// relative path is refused.
TEST(WebAddress, ResolvesAPathAgainstItsRegistry) {
    const web_address registry = *readWebAddress("http://10.0.0.1:8870/");
    EXPECT_EQ(resolvedAgainst(registry, "/sdp/1")->text(), "http://10.0.0.1:8870/sdp/1");
    EXPECT_EQ(resolvedAgainst(registry, "http://10.0.0.2/x")->text(), "http://10.0.0.2:80/x");
    EXPECT_FALSE(resolvedAgainst(registry, "sdp/1"));
}

}  // namespace

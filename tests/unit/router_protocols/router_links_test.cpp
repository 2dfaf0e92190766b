// What `--router DEVICE=URL` refuses, before anything is connected: each refusal says which part
// of the text is wrong.
#include <gtest/gtest.h>

#include <string>

#include "router_links.h"

using namespace vorn_host;

namespace {

// Adds the assignment to an empty set of links, expects the add to fail and the set to stay empty,
// and hands back the refusal's text for the test to compare.
std::string refusal(const std::string& assignment) {
    router_links links;
    std::string error;
    EXPECT_FALSE(links.add(assignment, 100, error)) << assignment;
    EXPECT_TRUE(links.all().empty());
    return error;
}

// Each scheme's check comes after DEVICE= parses: a videohub URL needs a port, ember also a path,
// swp08 its destinations, and nmos a bare Query API port.
TEST(RouterLinks, EachRefusalNamesThePartThatIsWrong) {
    EXPECT_EQ(refusal("12=videohub://127.0.0.1"), "videohub://127.0.0.1: it names no HOST:PORT");
    EXPECT_EQ(refusal("12=ember://127.0.0.1:9000"),
              "ember://127.0.0.1:9000: it names no HOST:PORT/PATH (PATH: the matrix's number path, 0.1.0)");
    EXPECT_EQ(refusal("12=http://127.0.0.1:80"),
              "http://127.0.0.1:80: its scheme is none of videohub://, ember://, swp08://, nmos://");
    EXPECT_EQ(refusal("12=swp08://127.0.0.1:1?sources=4"),
              "swp08://127.0.0.1:1?sources=4: it lacks destinations=N: an SW-P-08 router does not say its size");
    EXPECT_EQ(refusal("12=nmos://127.0.0.1"), "nmos://127.0.0.1: it names no HOST:PORT of a Query API");
    // A port of 0, or a path after the port, is refused as if no HOST:PORT were given.
    EXPECT_EQ(refusal("12=nmos://127.0.0.1:0"), "nmos://127.0.0.1:0: it names no HOST:PORT of a Query API");
    EXPECT_EQ(refusal("12=nmos://127.0.0.1:8870/x-nmos"),
              "nmos://127.0.0.1:8870/x-nmos: it names no HOST:PORT of a Query API");
    EXPECT_EQ(refusal("12=nmos://127.0.0.1:8870?format=anc"),
              "nmos://127.0.0.1:8870?format=anc: format=anc is none of video, audio, data, mux");
    // With no DEVICE= at all, or a device that is not a number, rfind at position 0 checks that
    // the refusal starts with "--router", the whole text and "expected DEVICE=".
    for (const char* assignment : {"videohub://127.0.0.1:9990", "x=videohub://127.0.0.1:9990"}) {
        EXPECT_EQ(refusal(assignment).rfind(std::string("--router ") + assignment + ": expected DEVICE=", 0), 0u)
            << assignment;
    }
}

}  // namespace

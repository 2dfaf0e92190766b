// A check's outcome as the line a check's own process hands back, and what a broken line reads as.
#include <gtest/gtest.h>

#include "check_outcome.h"

using namespace vorn_host;

// Each status goes through encodeOutcome and back through decodeOutcome with a replay added. The
// round trip must keep the replay, status, reason and session, including a reason that holds
// quotes and a newline.
TEST(CheckOutcome, EveryStatusAndItsTextsComeBackAsTheyWent) {
    for (const check_outcome& sent : {check_outcome::passed("11 allocation points"),
                                      check_outcome::failed("a crash \"quoted\"\nand more", "event 1 x\n"),
                                      check_outcome::skipped("not on this platform")}) {
        check_outcome withReplay = sent;
        withReplay.replay = " --fail-allocation 3";
        const check_outcome read = decodeOutcome(encodeOutcome(withReplay));
        EXPECT_EQ(read.replay, " --fail-allocation 3");
        EXPECT_EQ(read.status, sent.status);
        EXPECT_EQ(read.reason, sent.reason);
        EXPECT_EQ(read.session, sent.session);
    }
    // The encoded outcome carries no raw newline, so it stays the single line a check's process
    // hands back.
    EXPECT_EQ(encodeOutcome(check_outcome::passed()).find('\n'), std::string::npos);
}

TEST(CheckOutcome, ALineThatIsNoOutcomeIsAFailureWithoutAResult) {
    // Each of these decodes as a fail with the fixed reason: empty text, an unclosed brace, an
    // array, a bare JSON string and plain text.
    for (const char* text : {"", "{", "[1,2]", "\"pass\"", "pass"}) {
        const check_outcome read = decodeOutcome(text);
        EXPECT_EQ(read.status, check_status::fail) << text;
        EXPECT_EQ(read.reason, "the check ended without a result") << text;
    }
    // A well-formed object whose status word is unknown also reads as a failure.
    EXPECT_EQ(decodeOutcome("{\"status\":\"maybe\"}").status, check_status::fail);
}

// SW-P-08's messages: the requests the link sends, byte for byte as the documents and a real
// router's frames have them, and what the link reads in each reply a router sends.
#include <gtest/gtest.h>

#include "swp08_hex.h"
#include "swp08_messages.h"

using namespace vorn_host::swp08;
using vorn_host::swp08_test::hex;

namespace {

router_message read(const char* data) {
    const auto message = readMessage(hex(data));
    EXPECT_TRUE(message) << data;
    return message.value_or(router_message{});
}

bool sameCrosspoints(const std::vector<crosspoint>& a, const std::vector<crosspoint>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].destination != b[i].destination || a[i].source != b[i].source) return false;
    }
    return true;
}

TEST(Swp08Messages, RequestsAreTheDocumentsAndTheRoutersOwn) {
    // Matrix 1 level 1, destination 1; matrix 1 level 1 destination 2 <- source 0.
    EXPECT_EQ(interrogateRequest({1, 1}, 1), hex("01 11 00 01"));
    EXPECT_EQ(connectRequest({1, 1}, 2, 0), hex("02 11 00 02 00"));
    EXPECT_EQ(tallyDumpRequest({0, 0}), hex("15 00"));
    EXPECT_EQ(interrogateRequest({0, 0}, 4175), hex("81 00 00 10 4f"));
    EXPECT_EQ(connectRequest({0, 0}, 4175, 256), hex("82 00 00 10 4f 01 00"));
    EXPECT_EQ(connectRequest({0, 0}, 16, 16), hex("02 00 00 10 10"));
    EXPECT_EQ(connectRequest({0, 0}, 127, 106), hex("02 00 00 7f 6a"));
    // Past 127 the multiplier carries DIV 128: destination in bits 4-6, source in bits 0-2.
    EXPECT_EQ(connectRequest({2, 3}, 1023, 129), hex("02 23 71 7f 01"));
    EXPECT_EQ(protectInterrogateRequest({0, 0}, 300), hex("0a 00 20 2c"));
    EXPECT_EQ(sourceNamesRequest({0, 2}), hex("64 02 04"));
    EXPECT_EQ(destinationNamesRequest({1, 2}), hex("66 10 04"));
}

TEST(Swp08Messages, TheExtendedFormIsTakenWhereANumberNeedsItAndNoSooner) {
    EXPECT_FALSE(isExtended({15, 15}, 1023, 1023));
    EXPECT_TRUE(isExtended({16, 0}, 0, 0));
    EXPECT_TRUE(isExtended({0, 16}, 0, 0));
    EXPECT_TRUE(isExtended({0, 0}, 1024, 0));
    EXPECT_TRUE(isExtended({0, 0}, 0, 1024));
    EXPECT_EQ(connectRequest({0, 0}, 1023, 1024), hex("82 00 00 03 ff 04 00"));
    EXPECT_EQ(connectRequest({0, 16}, 1, 2), hex("82 00 10 00 01 00 02"));
    EXPECT_EQ(tallyDumpRequest({16, 1}), hex("95 10 01"));
    EXPECT_EQ(protectInterrogateRequest({0, 0}, 4175), hex("8a 00 00 10 4f"));
    EXPECT_EQ(sourceNamesRequest({0, 16}), hex("e4 00 10 04"));
    EXPECT_EQ(destinationNamesRequest({17, 0}), hex("e6 11 04"));
}

TEST(Swp08Messages, TalliesAndConnectedOfBothForms) {
    // The documents' tally: matrix 1 level 1, source 153 at destination 1.
    router_message tally = read("03 11 01 01 19");
    EXPECT_EQ(tally.kind, message_kind::tally);
    EXPECT_EQ(tally.where.matrix, 1);
    EXPECT_EQ(tally.where.level, 1);
    EXPECT_TRUE(sameCrosspoints(tally.crosspoints, {{1, 153}}));
    // The multiplier's bit 3 (a bad source) is no part of the number.
    EXPECT_TRUE(sameCrosspoints(read("04 00 7f 7f 7f").crosspoints, {{1023, 1023}}));
    EXPECT_EQ(read("04 11 00 02 00").kind, message_kind::connected);
    // The real router's extended tally, with its status byte, and one without.
    tally = read("83 00 00 10 4f 0c 00 00");
    EXPECT_EQ(tally.kind, message_kind::tally);
    EXPECT_TRUE(sameCrosspoints(tally.crosspoints, {{4175, 3072}}));
    EXPECT_TRUE(sameCrosspoints(read("83 00 00 10 4f 0c 00").crosspoints, {{4175, 3072}}));
    const router_message connected = read("84 12 03 10 4f 01 00 00");
    EXPECT_EQ(connected.kind, message_kind::connected);
    EXPECT_EQ(connected.where.matrix, 18);
    EXPECT_EQ(connected.where.level, 3);
    EXPECT_TRUE(sameCrosspoints(connected.crosspoints, {{4175, 256}}));
}

TEST(Swp08Messages, DumpsOfEachWidth) {
    const router_message bytesDump = read("16 00 03 05 07 00 ff");
    EXPECT_EQ(bytesDump.kind, message_kind::tally_dump);
    EXPECT_TRUE(sameCrosspoints(bytesDump.crosspoints, {{5, 7}, {6, 0}, {7, 255}}));
    // A dump's 1023 is read as the number it is: on a matrix of 1024 sources or more it is one.
    EXPECT_TRUE(sameCrosspoints(read("17 00 02 01 00 0c 00 03 ff").crosspoints, {{256, 3072}, {257, 1023}}));
    EXPECT_TRUE(sameCrosspoints(read("17 00 01 01 00 04 00").crosspoints, {{256, 1024}}));
    const router_message extended = read("97 00 01 02 10 4e 0c 00 03 ff");
    EXPECT_EQ(extended.where.level, 1);
    EXPECT_TRUE(sameCrosspoints(extended.crosspoints, {{4174, 3072}, {4175, 1023}}));
}

TEST(Swp08Messages, NamesInTheLengthTheRouterSends) {
    // The real router's answer: source 256 is "IP017-01", eight bytes a name.
    router_message names = read("6a 00 01 01 00 01 49 50 30 31 37 2d 30 31");
    EXPECT_EQ(names.kind, message_kind::source_names);
    EXPECT_EQ(names.firstName, 256);
    EXPECT_EQ(names.names, (std::vector<std::string>{"IP017-01"}));
    // Four bytes a name, padded with spaces and NULs.
    names = read("6b 10 00 00 05 02 41 20 20 20 42 43 00 00");
    EXPECT_EQ(names.kind, message_kind::destination_names);
    EXPECT_EQ(names.where.matrix, 1);
    EXPECT_EQ(names.firstName, 5);
    EXPECT_EQ(names.names, (std::vector<std::string>{"A", "BC"}));
    names = read("ea 00 02 01 00 00 01 43 41 4d 20 31 20 20 20");
    EXPECT_EQ(names.kind, message_kind::source_names);
    EXPECT_EQ(names.where.level, 2);
    EXPECT_EQ(names.names, (std::vector<std::string>{"CAM 1"}));
    names = read("eb 00 00 10 4f 01 4d 4f 4e 20");
    EXPECT_EQ(names.kind, message_kind::destination_names);
    EXPECT_EQ(names.firstName, 4175);
    EXPECT_EQ(names.names, (std::vector<std::string>{"MON"}));
}

TEST(Swp08Messages, NamesOfAnotherLengthThanTheirCodeSays) {
    // Eight bytes a name under the code for 32, and under the code for 4: the message tells.
    router_message names = read("6a 00 04 00 00 02 53 52 43 20 31 20 20 20 53 52 43 20 32 20 20 20");
    EXPECT_EQ(names.names, (std::vector<std::string>{"SRC 1", "SRC 2"}));
    names = read("6a 00 00 00 00 02 53 52 43 20 31 20 20 20 53 52 43 20 32 20 20 20");
    EXPECT_EQ(names.names, (std::vector<std::string>{"SRC 1", "SRC 2"}));
    // One byte more than the names fill: the code's length, where it fits.
    names = read("6a 00 00 00 00 02 41 42 43 44 45 46 47 48 00");
    EXPECT_EQ(names.names, (std::vector<std::string>{"ABCD", "EFGH"}));
    // Short of what the code says, and uneven: cut short.
    EXPECT_FALSE(readMessage(hex("6a 00 04 00 00 02 41 42 43")));
    // No names at all.
    EXPECT_TRUE(read("6a 00 01 00 00 00").names.empty());
}

TEST(Swp08Messages, ProtectsOfBothForms) {
    router_message protect = read("0b 00 01 20 2c 07");
    EXPECT_EQ(protect.kind, message_kind::protect);
    EXPECT_EQ(protect.protect.destination, 300);
    EXPECT_EQ(protect.protect.protect, 1);
    EXPECT_EQ(protect.protect.device, 7);
    protect = read("8b 00 00 03 10 4f 01 02");
    EXPECT_EQ(protect.protect.destination, 4175);
    EXPECT_EQ(protect.protect.protect, 3);
    EXPECT_EQ(protect.protect.device, 258);
    EXPECT_EQ(read("0f 00 00 00 04 00").protect.protect, 0);
    // The kinds the protocol names, and any other a router sends, named by its number.
    EXPECT_EQ(protectName(0), "not protected");
    EXPECT_EQ(protectName(3), "protected by an OEM device");
    EXPECT_EQ(protectName(2), "protected against any remote change");
    EXPECT_EQ(protectName(4), "protected (kind 4)");
    EXPECT_EQ(protectName(-1), "protected (kind -1)");
}

// Each message one byte short of its fields, and one that claims more than it holds, is not read;
// at its exact size it is.
TEST(Swp08Messages, AMessageCutShortIsNotRead) {
    const char* const whole[] = {"03 00 00 01 02", "83 00 00 00 01 00 02", "16 00 02 00 01 02", "17 00 01 00 00 00 01",
                                 "97 00 00 01 00 00 00 01", "0b 00 01 00 01 00", "8b 00 00 01 00 01 00 00",
                                 // Two names: one byte short, they share out unevenly, and fill
                                 // less than their code says.
                                 "6a 00 00 00 00 02 41 42 43 44 45 46 47 48",
                                 "ea 00 00 00 00 00 02 41 42 43 44 45 46 47 48",
                                 "eb 00 00 00 00 02 41 42 43 44 45 46 47 48"};
    for (const char* text : whole) {
        SCOPED_TRACE(text);
        bytes data = hex(text);
        EXPECT_TRUE(readMessage(data));
        data.pop_back();
        EXPECT_FALSE(readMessage(data));
    }
    EXPECT_FALSE(readMessage(hex("6a 00 05 00 00 01 41 42 43 44")));  // no length has code 5
    EXPECT_FALSE(readMessage(hex("61")));                             // not a message the link reads
    EXPECT_FALSE(readMessage({}));
}

}  // namespace

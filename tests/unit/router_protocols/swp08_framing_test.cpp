// SW-P-08's framing against the frames its documents print and frames a real 4176x4176 router
// sent, written here as hex, and the decoder's bounds at their edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swp08_framing.h"
#include "swp08_hex.h"

using namespace vorn_host::swp08;
using vorn_host::swp08_test::hex;

namespace {

std::vector<token> decodeAll(swp08_decoder& decoder, const bytes& stream) {
    decoder.take(stream.data(), stream.size());
    std::vector<token> all;
    while (auto t = decoder.next()) all.push_back(std::move(*t));
    return all;
}

// A frame's data: the frame less DLE STX, the count, the checksum and DLE ETX, unstuffed.
struct framed {
    const char* data;
    const char* onTheWire;
};

const framed kFrames[] = {
    // The documents' dialogues: an interrogate and its tally, a connect and its connected.
    {"01 11 00 01", "10 02 01 11 00 01 04 e9 10 03"},
    {"03 11 01 01 19", "10 02 03 11 01 01 19 05 cc 10 03"},
    {"02 11 00 02 00", "10 02 02 11 00 02 00 05 e6 10 03"},
    {"04 11 00 02 00", "10 02 04 11 00 02 00 05 e4 10 03"},
    {"61", "10 02 61 01 9e 10 03"},
    // What a real router sent and was sent.
    {"15 00", "10 02 15 00 02 e9 10 03"},
    {"81 00 00 10 4f", "10 02 81 00 00 10 10 4f 05 1b 10 03"},
    {"83 00 00 10 4f 0c 00 00", "10 02 83 00 00 10 10 4f 0c 00 00 08 0a 10 03"},
    {"82 00 00 10 4f 01 00", "10 02 82 00 00 10 10 4f 01 00 07 17 10 03"},
    {"84 00 00 10 4f 01 00 00", "10 02 84 00 00 10 10 4f 01 00 00 08 14 10 03"},
    {"65 00 01 01 00", "10 02 65 00 01 01 00 05 94 10 03"},
    {"6a 00 01 01 00 01 49 50 30 31 37 2d 30 31", "10 02 6a 00 01 01 00 01 49 50 30 31 37 2d 30 31 0e c6 10 03"},
    // A DLE among the data, and as the checksum.
    {"02 00 00 10 10", "10 02 02 00 00 10 10 10 10 05 d9 10 03"},
    {"02 00 00 7f 6a", "10 02 02 00 00 7f 6a 05 10 10 10 03"},
};

TEST(Swp08Framing, EachFrameIsTheDocumentsOwnBothWays) {
    for (const framed& f : kFrames) {
        SCOPED_TRACE(f.onTheWire);
        EXPECT_EQ(frame(hex(f.data)), hex(f.onTheWire));
        swp08_decoder decoder;
        const auto tokens = decodeAll(decoder, hex(f.onTheWire));
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].kind, token_kind::message);
        EXPECT_EQ(tokens[0].data, hex(f.data));
    }
}

// Sixteen bytes of data: the byte count is a DLE, and is sent twice.
TEST(Swp08Framing, AByteCountOfSixteenIsStuffed) {
    const bytes data(16, 0x01);
    const bytes sent = frame(data);
    ASSERT_EQ(sent.size(), 2u + 16 + 2 + 1 + 2);
    EXPECT_EQ(bytes(sent.begin() + 18, sent.end()), hex("10 10 e0 10 03"));
    swp08_decoder decoder;
    const auto tokens = decodeAll(decoder, sent);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].data, data);
}

TEST(Swp08Framing, TokensComeWholeHoweverTheBytesArrive) {
    const bytes stream = hex("10 06 10 02 02 00 00 10 10 10 06 10 10 05 d9 10 03 10 15 10 10 10 06");
    swp08_decoder decoder;
    std::vector<token> tokens;
    for (std::uint8_t byte : stream) {
        for (auto& t : decodeAll(decoder, {byte})) tokens.push_back(std::move(t));
    }
    // An ACK, the ACK between the frame's bytes, the frame, a NAK; the DLE DLE after it is
    // passed over and the ACK after that read.
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[0].kind, token_kind::ack);
    EXPECT_EQ(tokens[1].kind, token_kind::ack);
    EXPECT_EQ(tokens[2].kind, token_kind::message);
    EXPECT_EQ(tokens[2].data, hex("02 00 00 10 10"));
    EXPECT_EQ(tokens[3].kind, token_kind::nak);
    EXPECT_EQ(tokens[4].kind, token_kind::ack);
    EXPECT_EQ(decoder.brokenFrames(), 0u);
}

// A NAK, like an ACK, may come between a frame's bytes: it is told, and the frame read on.
TEST(Swp08Framing, ANakBetweenAFramesBytesIsToldAndTheFrameReadOn) {
    swp08_decoder decoder;
    const auto tokens = decodeAll(decoder, hex("10 02 02 00 10 15 00 10 10 10 10 05 d9 10 03"));
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].kind, token_kind::nak);
    EXPECT_EQ(tokens[1].kind, token_kind::message);
    EXPECT_EQ(tokens[1].data, hex("02 00 00 10 10"));
}

// A frame whose first 10 03 is its checksum's stuffed DLE and ETX is read to its real end; a
// reader that ends it at the first 10 03 it meets would not get there.
TEST(Swp08Framing, AStuffedDleBeforeEtxDoesNotEndTheFrame) {
    swp08_decoder decoder;
    const auto tokens = decodeAll(decoder, hex("10 02 02 00 00 7f 6a 05 10 10 10 03 10 06"));
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].data, hex("02 00 00 7f 6a"));
    EXPECT_EQ(tokens[1].kind, token_kind::ack);
}

TEST(Swp08Framing, BrokenFramesAreToldAndTheNextIsRead) {
    const char* const broken[] = {
        "10 02 01 11 00 01 04 e8 10 03",  // checksum one off
        "10 02 01 11 00 01 05 e8 10 03",  // count one off, checksum made to match it
        "10 02 04 fc 10 03",              // no data before the count
        "10 02 01 11",                    // cut by the next frame's start
        "10 02 01 11 10 07",              // DLE before a byte that is no token
    };
    for (const char* frameText : broken) {
        SCOPED_TRACE(frameText);
        swp08_decoder decoder;
        const auto tokens = decodeAll(decoder, hex(std::string(frameText) + " 10 02 61 01 9e 10 03"));
        ASSERT_EQ(tokens.size(), 2u);
        EXPECT_EQ(tokens[0].kind, token_kind::broken);
        EXPECT_EQ(tokens[1].kind, token_kind::message);
        EXPECT_EQ(tokens[1].data, hex("61"));
        EXPECT_EQ(decoder.brokenFrames(), 1u);
    }
}

TEST(Swp08Framing, DataOfTheMostACountCanSayIsReadAndOneMoreIsBroken) {
    for (std::size_t size : {kMaxDataBytes, kMaxDataBytes + 1}) {
        SCOPED_TRACE(size);
        bytes data(size, 0x20);
        bytes sent = frame(data);
        swp08_decoder decoder;
        const auto tokens = decodeAll(decoder, sent);
        if (size == kMaxDataBytes) {
            ASSERT_EQ(tokens.size(), 1u);
            EXPECT_EQ(tokens[0].data, data);
        } else {
            // Broken as it passes the limit; its end is then noise.
            ASSERT_FALSE(tokens.empty());
            EXPECT_EQ(tokens[0].kind, token_kind::broken);
            EXPECT_EQ(decoder.brokenFrames(), 1u);
        }
    }
}

TEST(Swp08Framing, ARunOfNoiseCountsAsBrokenAtItsLimit) {
    swp08_decoder decoder;
    EXPECT_TRUE(decodeAll(decoder, bytes(kMaxFrameBytes - 1, 'x')).empty());
    EXPECT_EQ(decoder.brokenFrames(), 0u);
    const auto tokens = decodeAll(decoder, {'x'});
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].kind, token_kind::broken);
    // A token ends the run: the next run is counted from nothing.
    decodeAll(decoder, hex("10 06"));
    EXPECT_TRUE(decodeAll(decoder, bytes(kMaxFrameBytes - 1, 'x')).empty());
    EXPECT_EQ(decoder.brokenFrames(), 1u);
}

}  // namespace

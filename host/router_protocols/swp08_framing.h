#pragma once
// SW-P-08's framing, the same over TCP as over a serial line. A frame is DLE STX, the data (a
// command byte and its message), the byte count (BTC) and the checksum (CHK), then DLE ETX. The
// byte count counts the data's bytes before stuffing; the checksum is the two's complement of the
// sum of the data and the byte count, so that data, count and checksum sum to 0 in a byte. Every
// DLE (0x10) among the data, the byte count and the checksum is sent twice. ACK (DLE 06) and NAK
// (DLE 15) are bare tokens, sent both ways, and may come between a frame's bytes.
//
//   frame({0x15, 0x00})  ->  10 02 15 00 02 e9 10 03       a tally dump request, matrix 0 level 0
//   frame({0x02, 0x00, 0x00, 0x7f, 0x6a})  ->  10 02 02 00 00 7f 6a 05 10 10 10 03   (CHK 0x10)
//
// swp08_decoder takes bytes as they arrive and gives tokens: each ACK and NAK, each good frame's
// data, and each broken frame (a wrong count or checksum, a frame cut by another DLE STX, a
// frame beyond kMaxDataBytes), which its sender is to be NAKed for. It is bounded: it holds at
// most one frame, and a run of kMaxFrameBytes bytes outside any frame counts as one broken frame,
// so that a peer sending only noise shows in brokenFrames().
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vorn_host::swp08 {

using bytes = std::vector<std::uint8_t>;

const std::uint8_t kDle = 0x10;
// The byte count is one byte: no frame holds more data than this.
const std::size_t kMaxDataBytes = 255;
// The longest frame on the wire: DLE STX, every data byte, the count and the checksum stuffed,
// DLE ETX.
const std::size_t kMaxFrameBytes = 2 + 2 * (kMaxDataBytes + 2) + 2;

// The frame that carries `data` (at most kMaxDataBytes; the caller's to keep within).
bytes frame(const bytes& data);
bytes ackToken();
bytes nakToken();

enum class token_kind { ack, nak, message, broken };

struct token {
    token_kind kind;
    bytes data;  // a message's data: the command byte and the message after it
};

class swp08_decoder {
public:
    void take(const std::uint8_t* data, std::size_t size);
    // The next token, or null while none has come whole.
    std::optional<token> next();
    // Frames that were broken, and runs of noise, since the decoder was made.
    unsigned brokenFrames() const { return m_broken; }

private:
    enum class state { outside, outside_dle, inside, inside_dle };

    void takeByte(std::uint8_t byte);
    void afterDleOutside(std::uint8_t byte);
    void afterDleInside(std::uint8_t byte);
    void startFrame();
    void endFrame();
    void addToFrame(std::uint8_t byte);
    void give(token_kind kind, bytes data = {});
    void broken();

    state m_state = state::outside;
    bytes m_frame;            // the unstuffed data, count and checksum so far
    std::size_t m_noise = 0;  // bytes outside any frame since the last token
    std::vector<token> m_ready;
    std::size_t m_nextReady = 0;
    unsigned m_broken = 0;
};

}  // namespace vorn_host::swp08

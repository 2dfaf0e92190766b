#include "swp08_framing.h"

#include <numeric>

namespace vorn_host::swp08 {

namespace {

const std::uint8_t kStx = 0x02;
const std::uint8_t kEtx = 0x03;
const std::uint8_t kAck = 0x06;
const std::uint8_t kNak = 0x15;

std::uint8_t byteSum(const bytes& data) {
    return static_cast<std::uint8_t>(std::accumulate(data.begin(), data.end(), 0u));
}

void putStuffed(bytes& out, std::uint8_t byte) {
    out.push_back(byte);
    if (byte == kDle) out.push_back(kDle);
}

}  // namespace

bytes frame(const bytes& data) {
    const auto count = static_cast<std::uint8_t>(data.size());
    const auto checksum = static_cast<std::uint8_t>(0x100 - ((byteSum(data) + count) & 0xFF));
    bytes out = {kDle, kStx};
    for (std::uint8_t byte : data) putStuffed(out, byte);
    putStuffed(out, count);
    putStuffed(out, checksum);
    out.push_back(kDle);
    out.push_back(kEtx);
    return out;
}

bytes ackToken() {
    return {kDle, kAck};
}

bytes nakToken() {
    return {kDle, kNak};
}

void swp08_decoder::take(const std::uint8_t* data, std::size_t size) {
    if (m_nextReady == m_ready.size()) {
        m_ready.clear();
        m_nextReady = 0;
    }
    for (std::size_t i = 0; i < size; ++i) takeByte(data[i]);
}

std::optional<token> swp08_decoder::next() {
    if (m_nextReady == m_ready.size()) return std::nullopt;
    return std::move(m_ready[m_nextReady++]);
}

void swp08_decoder::takeByte(std::uint8_t byte) {
    switch (m_state) {
    case state::outside:
        if (byte == kDle) {
            m_state = state::outside_dle;
        } else if (++m_noise == kMaxFrameBytes) {
            m_noise = 0;
            broken();
        }
        break;
    case state::outside_dle:
        afterDleOutside(byte);
        break;
    case state::inside:
        if (byte == kDle) {
            m_state = state::inside_dle;
        } else {
            addToFrame(byte);
        }
        break;
    case state::inside_dle:
        afterDleInside(byte);
        break;
    }
}

// Outside a frame, DLE starts a frame or is an ACK or NAK; a DLE DLE pair is passed over.
void swp08_decoder::afterDleOutside(std::uint8_t byte) {
    m_state = state::outside;
    if (byte == kStx) {
        startFrame();
    } else if (byte == kAck) {
        give(token_kind::ack);
    } else if (byte == kNak) {
        give(token_kind::nak);
    }
}

// Inside, DLE DLE is one data DLE and DLE ETX ends the frame; an ACK or NAK may come between
// the frame's bytes; DLE STX starts a new frame, breaking this one; anything else breaks it.
void swp08_decoder::afterDleInside(std::uint8_t byte) {
    m_state = state::inside;
    if (byte == kDle) {
        addToFrame(byte);
    } else if (byte == kEtx) {
        m_state = state::outside;
        endFrame();
    } else if (byte == kAck) {
        give(token_kind::ack);
    } else if (byte == kNak) {
        give(token_kind::nak);
    } else if (byte == kStx) {
        broken();
        startFrame();
    } else {
        m_state = state::outside;
        broken();
    }
}

void swp08_decoder::startFrame() {
    m_state = state::inside;
    m_frame.clear();
}

void swp08_decoder::addToFrame(std::uint8_t byte) {
    if (m_frame.size() < kMaxDataBytes + 2) {
        m_frame.push_back(byte);
        return;
    }
    // Beyond what a byte count can count: broken, and what follows is noise until the next frame.
    m_state = state::outside;
    broken();
}

// The data is good when the count says how many bytes came before it and the sum of them all,
// count and checksum with them, is 0 in a byte.
void swp08_decoder::endFrame() {
    if (m_frame.size() < 3) return broken();
    const std::size_t dataSize = m_frame.size() - 2;
    if (m_frame[dataSize] != dataSize || byteSum(m_frame) != 0) return broken();
    m_frame.resize(dataSize);
    give(token_kind::message, std::move(m_frame));
    m_frame.clear();
}

void swp08_decoder::give(token_kind kind, bytes data) {
    m_noise = 0;
    m_ready.push_back(token{kind, std::move(data)});
}

void swp08_decoder::broken() {
    ++m_broken;
    give(token_kind::broken);
}

}  // namespace vorn_host::swp08

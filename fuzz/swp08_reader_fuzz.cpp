// The SW-P-08 reader on any byte stream, cut into chunks as a socket might deliver it: the tokens
// it gives are the same however the stream was chunked; a message holds at most what a byte count
// can count, and framed again it reads back as itself; whatever a message says, what is read of
// it lies within the numbers its fields can carry.
#include <cstdint>
#include <vector>

#include "swp08_framing.h"
#include "swp08_messages.h"

using namespace vorn_host::swp08;

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

std::vector<token> tokensOf(const bytes& stream, std::size_t chunk) {
    swp08_decoder decoder;
    std::vector<token> all;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        decoder.take(stream.data() + at, std::min(chunk, stream.size() - at));
        while (auto t = decoder.next()) all.push_back(std::move(*t));
    }
    return all;
}

bool samePort(int number) {
    return number >= -1 && number < 65536;
}

void checkRead(const router_message& message) {
    require(message.where.matrix >= 0 && message.where.matrix < 256);
    require(message.where.level >= 0 && message.where.level < 256);
    for (const crosspoint& c : message.crosspoints) require(samePort(c.destination) && samePort(c.source));
    require(message.names.size() <= kMaxDataBytes);
    for (const auto& name : message.names) require(name.size() <= kNameBytesAsked);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::size_t chunk = 1 + data[0] * 13u;
    const bytes stream(data + 1, data + size);
    const std::vector<token> whole = tokensOf(stream, stream.size() + 1);
    const std::vector<token> chunked = tokensOf(stream, chunk);
    require(whole.size() == chunked.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        require(whole[i].kind == chunked[i].kind && whole[i].data == chunked[i].data);
        if (whole[i].kind != token_kind::message) continue;
        require(!whole[i].data.empty() && whole[i].data.size() <= kMaxDataBytes);
        const std::vector<token> again = tokensOf(frame(whole[i].data), 1);
        require(again.size() == 1 && again[0].kind == token_kind::message && again[0].data == whole[i].data);
        if (const auto message = readMessage(whole[i].data)) checkRead(*message);
    }
    // The stream's first 255 bytes as one message's data, framed, read back as themselves.
    const bytes framedData(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(
                                                                std::min<std::size_t>(stream.size(), kMaxDataBytes)));
    if (!framedData.empty()) {
        const std::vector<token> back = tokensOf(frame(framedData), chunk);
        require(back.size() == 1 && back[0].data == framedData);
    }
    return 0;
}

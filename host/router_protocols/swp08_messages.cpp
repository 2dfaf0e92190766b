#include "swp08_messages.h"

#include <array>

namespace vorn_host::swp08 {

namespace {

// The command bytes; an extended command is its general one plus 128.
enum command : std::uint8_t {
    kInterrogate = 1,
    kConnect = 2,
    kTally = 3,
    kConnected = 4,
    kProtectInterrogate = 10,
    kProtectTally = 11,
    kProtectConnected = 13,
    kProtectDisconnected = 15,
    kTallyDumpRequest = 21,
    kTallyDumpBytes = 22,
    kTallyDumpWords = 23,
    kSourceNamesRequest = 100,
    kDestinationNamesRequest = 102,
    kSourceNames = 106,
    kDestinationNames = 107,
};
const std::uint8_t kExtended = 128;
// 4, 8, 12, 16 and 32 bytes a name, by the code that names and requests carry.
const std::array<std::size_t, 5> kNameBytes = {4, 8, 12, 16, 32};

std::uint8_t high(int number) {
    return static_cast<std::uint8_t>(number / 256);
}
std::uint8_t low(int number) {
    return static_cast<std::uint8_t>(number % 256);
}
int word(const bytes& data, std::size_t at) {
    return data[at] * 256 + data[at + 1];
}

std::uint8_t matrixLevelByte(matrix_level where) {
    return static_cast<std::uint8_t>(where.matrix << 4 | where.level);
}
matrix_level fromMatrixLevelByte(std::uint8_t byte) {
    return {byte >> 4, byte & 0x0F};
}

// The general forms' multiplier: DIV 128 of the destination in bits 4-6, of the source in 0-2.
std::uint8_t multiplier(int destination, int source) {
    return static_cast<std::uint8_t>((destination / 128) << 4 | source / 128);
}
int destinationOf(std::uint8_t multiplierByte, std::uint8_t remainder) {
    return (multiplierByte >> 4 & 0x07) * 128 + (remainder & 0x7F);
}
int sourceOf(std::uint8_t multiplierByte, std::uint8_t remainder) {
    return (multiplierByte & 0x07) * 128 + (remainder & 0x7F);
}

std::uint8_t nameCode() {
    std::uint8_t code = 0;
    while (kNameBytes[code] != kNameBytesAsked) ++code;
    return code;
}

using reader = std::optional<router_message> (*)(const bytes& data);

// Each reader below is handed data of at least the size its entry in kReaders says.

std::optional<router_message> generalCrosspoint(const bytes& data) {
    const message_kind kind = data[0] == kTally ? message_kind::tally : message_kind::connected;
    return router_message{
        kind, fromMatrixLevelByte(data[1]), {{destinationOf(data[2], data[3]), sourceOf(data[2], data[4])}}, {}, 0, {}};
}

// Six bytes of numbers, and a seventh of status that some routers send and none reads.
std::optional<router_message> extendedCrosspoint(const bytes& data) {
    const message_kind kind = data[0] == (kTally | kExtended) ? message_kind::tally : message_kind::connected;
    return router_message{kind, {data[1], data[2]}, {{word(data, 3), word(data, 5)}}, {}, 0, {}};
}

// A dump's sources from `at`, one destination after another from the first, each `width` bytes.
// A source is read as the number it is: whether it feeds the destination (1023, say, on a matrix
// of fewer sources) is for the link, which knows the matrix's size.
std::optional<router_message> dumpOf(const bytes& data, matrix_level where, std::size_t count, int first,
                                     std::size_t at, std::size_t width) {
    if (data.size() < at + count * width) return std::nullopt;
    router_message message{message_kind::tally_dump, where, {}, {}, 0, {}};
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t place = at + i * width;
        const int source = width == 1 ? data[place] : word(data, place);
        message.crosspoints.push_back({first + static_cast<int>(i), source});
    }
    return message;
}

std::optional<router_message> byteDump(const bytes& data) {
    return dumpOf(data, fromMatrixLevelByte(data[1]), data[2], data[3], 4, 1);
}
std::optional<router_message> wordDump(const bytes& data) {
    return dumpOf(data, fromMatrixLevelByte(data[1]), data[2], word(data, 3), 5, 2);
}
std::optional<router_message> extendedDump(const bytes& data) {
    return dumpOf(data, {data[1], data[2]}, data[3], word(data, 4), 6, 2);
}

std::optional<router_message> generalProtect(const bytes& data) {
    const protect_state protect{destinationOf(data[3], data[4]), data[2], sourceOf(data[3], data[5])};
    return router_message{message_kind::protect, fromMatrixLevelByte(data[1]), {}, protect, 0, {}};
}
std::optional<router_message> extendedProtect(const bytes& data) {
    const protect_state protect{word(data, 4), data[3], word(data, 6)};
    return router_message{message_kind::protect, {data[1], data[2]}, {}, protect, 0, {}};
}

// Names from `at`: the length's code, the first number (two bytes), the count, the names. The
// names are as long as the message makes them: a router may answer with names of another length
// than its code says (8 bytes under the code for 32), so the code is read only where the
// message's own size does not divide evenly among the names.
std::optional<router_message> namesOf(const bytes& data, message_kind kind, matrix_level where, std::size_t at) {
    const std::uint8_t code = data[at];
    if (code >= kNameBytes.size()) return std::nullopt;
    const std::size_t count = data[at + 3];
    const std::size_t start = at + 4;
    const std::size_t held = data.size() - start;
    const bool evenly = count > 0 && held > 0 && held % count == 0;
    const std::size_t length = evenly ? held / count : kNameBytes[code];
    if (held < count * length) return std::nullopt;
    router_message message{kind, where, {}, {}, word(data, at + 1), {}};
    for (std::size_t i = 0; i < count; ++i) {
        const auto name = data.begin() + static_cast<std::ptrdiff_t>(start + i * length);
        std::string text(name, name + static_cast<std::ptrdiff_t>(length));
        text.erase(text.find_last_not_of(std::string(" \0", 2)) + 1);
        message.names.push_back(text);
    }
    return message;
}

std::optional<router_message> generalSourceNames(const bytes& data) {
    return namesOf(data, message_kind::source_names, fromMatrixLevelByte(data[1]), 2);
}
std::optional<router_message> generalDestinationNames(const bytes& data) {
    return namesOf(data, message_kind::destination_names, fromMatrixLevelByte(data[1]), 2);
}
std::optional<router_message> extendedSourceNames(const bytes& data) {
    return namesOf(data, message_kind::source_names, {data[1], data[2]}, 3);
}
std::optional<router_message> extendedDestinationNames(const bytes& data) {
    return namesOf(data, message_kind::destination_names, {data[1], 0}, 2);
}

struct reader_entry {
    std::uint8_t command;
    std::size_t leastSize;  // the command byte and the fixed fields
    reader read;
};

const reader_entry kReaders[] = {
    {kTally, 5, generalCrosspoint},
    {kConnected, 5, generalCrosspoint},
    {kTally | kExtended, 7, extendedCrosspoint},
    {kConnected | kExtended, 7, extendedCrosspoint},
    {kTallyDumpBytes, 4, byteDump},
    {kTallyDumpWords, 5, wordDump},
    {kTallyDumpWords | kExtended, 6, extendedDump},
    {kProtectTally, 6, generalProtect},
    {kProtectConnected, 6, generalProtect},
    {kProtectDisconnected, 6, generalProtect},
    {kProtectTally | kExtended, 8, extendedProtect},
    {kProtectConnected | kExtended, 8, extendedProtect},
    {kProtectDisconnected | kExtended, 8, extendedProtect},
    {kSourceNames, 6, generalSourceNames},
    {kDestinationNames, 6, generalDestinationNames},
    {kSourceNames | kExtended, 7, extendedSourceNames},
    {kDestinationNames | kExtended, 6, extendedDestinationNames},
};

}  // namespace

bool isExtended(matrix_level where, int destination, int source) {
    return where.matrix > kMostGeneralMatrixLevel || where.level > kMostGeneralMatrixLevel ||
           destination > kMostGeneralPort || source > kMostGeneralPort;
}

bytes connectRequest(matrix_level where, int destination, int source) {
    if (isExtended(where, destination, source)) {
        return {kConnect | kExtended, low(where.matrix), low(where.level), high(destination),
                low(destination),     high(source),      low(source)};
    }
    return {kConnect, matrixLevelByte(where), multiplier(destination, source),
            static_cast<std::uint8_t>(destination % 128), static_cast<std::uint8_t>(source % 128)};
}

bytes interrogateRequest(matrix_level where, int destination) {
    if (isExtended(where, destination)) {
        return {kInterrogate | kExtended, low(where.matrix), low(where.level), high(destination), low(destination)};
    }
    return {kInterrogate, matrixLevelByte(where), multiplier(destination, 0),
            static_cast<std::uint8_t>(destination % 128)};
}

bytes tallyDumpRequest(matrix_level where) {
    if (isExtended(where, 0)) return {kTallyDumpRequest | kExtended, low(where.matrix), low(where.level)};
    return {kTallyDumpRequest, matrixLevelByte(where)};
}

bytes protectInterrogateRequest(matrix_level where, int destination) {
    if (isExtended(where, destination)) {
        return {kProtectInterrogate | kExtended, low(where.matrix), low(where.level), high(destination),
                low(destination)};
    }
    return {kProtectInterrogate, matrixLevelByte(where), multiplier(destination, 0),
            static_cast<std::uint8_t>(destination % 128)};
}

bytes sourceNamesRequest(matrix_level where) {
    if (isExtended(where, 0)) {
        return {kSourceNamesRequest | kExtended, low(where.matrix), low(where.level), nameCode()};
    }
    return {kSourceNamesRequest, matrixLevelByte(where), nameCode()};
}

bytes destinationNamesRequest(matrix_level where) {
    if (isExtended(where, 0)) return {kDestinationNamesRequest | kExtended, low(where.matrix), nameCode()};
    return {kDestinationNamesRequest, matrixLevelByte({where.matrix, 0}), nameCode()};
}

std::optional<router_message> readMessage(const bytes& data) {
    if (data.empty()) return std::nullopt;
    for (const reader_entry& entry : kReaders) {
        if (entry.command != data[0]) continue;
        if (data.size() < entry.leastSize) return std::nullopt;
        return entry.read(data);
    }
    return std::nullopt;
}

std::string protectName(int protect) {
    static const char* const kNames[] = {"not protected", "protected", "protected against any remote change",
                                         "protected by an OEM device"};
    if (protect < 0 || protect > 3) return "protected (kind " + std::to_string(protect) + ")";
    return kNames[protect];
}

}  // namespace vorn_host::swp08

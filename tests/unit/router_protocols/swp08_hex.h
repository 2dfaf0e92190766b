#pragma once
// Bytes written as the documents print them, "10 02 15 00 02 e9 10 03".
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace vorn_host::swp08_test {

inline std::vector<std::uint8_t> hex(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::uint8_t> out;
    unsigned value = 0;
    while (in >> std::hex >> value) out.push_back(static_cast<std::uint8_t>(value));
    return out;
}

}  // namespace vorn_host::swp08_test

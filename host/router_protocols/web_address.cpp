#include "web_address.h"

namespace vorn_host {

namespace {

// The schemes an address may name, and the port each means where the address names none.
struct scheme_port {
    const char* scheme;
    const char* port;
};
const scheme_port kSchemes[] = {{"http", "80"}, {"ws", "80"}};

bool isPort(const std::string& text) {
    // Five digits at most, all checked before std::stol, so the conversion cannot throw or
    // overflow; "0" and "65536" then fail the range test.
    if (text.empty() || text.size() > 5) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    const long number = std::stol(text);
    return number > 0 && number < 65536;
}

}  // namespace

std::optional<web_address> readWebAddress(const std::string& url) {
    for (const scheme_port& known : kSchemes) {
        const std::string prefix = std::string(known.scheme) + "://";
        if (url.compare(0, prefix.size(), prefix) != 0) continue;
        const std::size_t begin = prefix.size();
        std::size_t end = url.find_first_of("/?", begin);
        if (end == std::string::npos) end = url.size();
        const std::string authority = url.substr(begin, end - begin);
        web_address address{known.scheme, authority, known.port, url.substr(end)};
        if (address.target.empty() || address.target[0] != '/') address.target = "/" + address.target;
        const std::size_t bracket = authority.rfind(']');
        const std::size_t colon = authority.rfind(':');
        // A colon inside brackets belongs to an IPv6 host: "[::1]:8080" splits at the colon after
        // ']', while "[::1]" keeps the scheme's port.
        if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
            address.host = authority.substr(0, colon);
            address.port = authority.substr(colon + 1);
        }
        if (address.host.size() > 2 && address.host.front() == '[' && address.host.back() == ']') {
            address.host = address.host.substr(1, address.host.size() - 2);
        }
        if (address.host.empty() || address.host.find_first_of("@[] ") != std::string::npos || !isPort(address.port)) {
            return std::nullopt;
        }
        return address;
    }
    return std::nullopt;
}

std::optional<web_address> resolvedAgainst(const web_address& address, const std::string& relative) {
    if (!relative.empty() && relative[0] == '/') {
        web_address resolved = address;
        resolved.target = relative;
        return resolved;
    }
    return readWebAddress(relative);
}

}  // namespace vorn_host

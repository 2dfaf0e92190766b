/*
 * Decides whether the web interface serves a request, and works out where it listens. admit
 * checks, in order, that the Host header names this server's port and address, that the method and
 * path are served, that state-changing POSTs come from the page's own Origin, the token, and the
 * announced body size. The first failure gives a status and a reason, and an empty verdict admits.
 * admitAction then checks the action body itself. doorFor parses the --web address and either
 * reads the token from a file or makes a new one.
 */
#include "web_door.h"

#include <cstdlib>
#include <fstream>
#include <random>

#include "whole_number.h"

namespace vorn_host {

namespace {

const char kPagePath[] = "/";
const char kStatePath[] = "/state";
const char kEventsPath[] = "/events";
const char kActionPath[] = "/action";
const char kQuitPath[] = "/quit";
// Applies only to tokens read from a file; newToken makes 32 characters.
const std::size_t kMinTokenLength = 16;

const int kForbidden = 403;
const int kNotFound = 404;
const int kTooLarge = 413;
const int kBadRequest = 400;

door_verdict refused(int status, const std::string& reason) {
    return {status, reason};
}

// "host:port" -> "host"; "[::1]:8080" -> "::1".
std::string hostName(const std::string& hostHeader) {
    // A bracketed IPv6 host without a closing bracket is returned as given.
    if (!hostHeader.empty() && hostHeader.front() == '[') {
        const std::size_t close = hostHeader.find(']');
        return close == std::string::npos ? hostHeader : hostHeader.substr(1, close - 1);
    }
    const std::size_t colon = hostHeader.rfind(':');
    return colon == std::string::npos ? hostHeader : hostHeader.substr(0, colon);
}

// "[::1]:8080" gives "8080"; "[::1]" gives "" because its last colon lies inside the brackets;
// "localhost" gives "".
std::string hostPort(const std::string& hostHeader) {
    const std::size_t close = hostHeader.rfind(']');
    const std::size_t colon = hostHeader.rfind(':');
    if (colon == std::string::npos || (close != std::string::npos && colon < close)) return "";
    return hostHeader.substr(colon + 1);
}

// The Host must name this server: its port, and a name that reaches it. On loopback that is a
// loopback name; on one address, that address; listening everywhere, any name (the token
// guards it then).
bool namesThisServer(const web_door& door, const std::string& hostHeader) {
    // A Host header without a port yields "", which never equals the port number, so it is
    // refused.
    if (hostPort(hostHeader) != std::to_string(door.port)) return false;
    const std::string name = hostName(hostHeader);
    if (isWildcardHost(door.listenHost)) return !name.empty();
    if (isLoopbackHost(door.listenHost)) return isLoopbackHost(name);
    return name == door.listenHost;
}

// Compares in time that does not depend on where the texts first differ.
bool sameToken(const std::string& given, const std::string& expected) {
    // The length check returns early; only texts of equal length are compared in full.
    if (given.size() != expected.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    return difference == 0;
}

bool changesSomething(const std::string& path) {
    return path == kActionPath || path == kQuitPath;
}

// GET serves the page, the state and the events; POST serves only the action and quit paths.
bool known(const web_request_view& request) {
    if (request.method == "GET")
        return request.path == kPagePath || request.path == kStatePath || request.path == kEventsPath;
    if (request.method == "POST") return changesSomething(request.path);
    return false;
}

}  // namespace

bool isLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

bool isWildcardHost(const std::string& host) {
    return host.empty() || host == "0.0.0.0" || host == "::";
}

door_verdict admit(const web_door& door, const web_request_view& request) {
    if (!namesThisServer(door, request.host))
        return refused(kForbidden, "Host \"" + request.host + "\" does not name this server");
    if (!known(request)) return refused(kNotFound, request.method + " " + request.path + " is not served");
    // What changes something comes from the page itself, whatever else it carries.
    if (changesSomething(request.path) && request.origin != "http://" + request.host) {
        return refused(kForbidden, "Origin \"" + request.origin + "\" is not the page's own");
    }
    // The page itself carries the token on loopback; listening further out, it needs it too.
    const bool pageOnLoopback = request.path == kPagePath && isLoopbackHost(door.listenHost);
    if (!pageOnLoopback && !sameToken(request.token, door.token)) {
        return refused(kForbidden, request.token.empty() ? "no token" : "a wrong token");
    }
    // This checks the size the request announces, and admitAction checks the body once it has been
    // read.
    if (request.bodySize > kMaxActionBytes)
        return refused(kTooLarge, "a body over " + std::to_string(kMaxActionBytes) + " bytes");
    return {};
}

door_verdict admitAction(const std::string& body) {
    if (body.size() > kMaxActionBytes)
        return refused(kTooLarge, "a body over " + std::to_string(kMaxActionBytes) + " bytes");
    // A CR or LF anywhere in the body refuses it, so an action is a single line.
    if (body.find_first_of("\r\n") != std::string::npos) return refused(kBadRequest, "a body of more than one line");
    return {};
}

std::string newToken() {
    std::random_device random;
    static const char kDigits[] = "0123456789abcdef";
    std::string token;
    // Eight draws of four characters each give a 32-character token of 0-9 and a-f.
    for (int i = 0; i < 8; ++i) {
        const unsigned word = random();
        for (int shift = 0; shift < 32; shift += 8) token += kDigits[(word >> shift) & 0xF];
    }
    return token;
}

std::string tokenFromFile(const std::string& path, std::string& error) {
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) {
        error = "--web-token-file " + path + ": cannot read a token";
        return "";
    }
    // Spaces, tabs and CR are trimmed from both ends of the first line; a blank line trims to ""
    // and then fails the length check.
    const std::size_t first = line.find_first_not_of(" \t\r");
    const std::size_t last = line.find_last_not_of(" \t\r");
    const std::string token = first == std::string::npos ? "" : line.substr(first, last - first + 1);
    if (token.size() < kMinTokenLength) {
        error = "--web-token-file " + path + ": the token is shorter than " + std::to_string(kMinTokenLength) +
                " characters";
        return "";
    }
    return token;
}

// "ADDRESS:PORT", "ADDRESS" (the default port) or "PORT" (on loopback).
std::optional<web_door> doorFor(const std::string& address, const std::string& tokenFile, std::string& error) {
    web_door door;
    const bool portAlone = !address.empty() && address.find_first_not_of("0123456789") == std::string::npos;
    const size_t colon = portAlone ? std::string::npos : address.rfind(':');
    door.listenHost = portAlone ? kWebHost : colon == std::string::npos ? address : address.substr(0, colon);
    const std::string portText = portAlone ? address : colon == std::string::npos ? "" : address.substr(colon + 1);
    const std::optional<long> port = portText.empty() ? std::optional<long>(kWebPort) : wholeNumber(portText);
    if (!port || *port < kLeastPort || *port > kMostPort) {
        error = "--web " + address + ": the port must be a whole number from " + std::to_string(kLeastPort) + " to " +
                std::to_string(kMostPort);
        return std::nullopt;
    }
    door.port = static_cast<int>(*port);
    door.token = tokenFile.empty() ? newToken() : tokenFromFile(tokenFile, error);
    // tokenFromFile has already set error when it returns empty; newToken never does.
    if (door.token.empty()) return std::nullopt;
    return door;
}

}  // namespace vorn_host

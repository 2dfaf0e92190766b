#pragma once
// An http:// or ws:// address, as NMOS resources name them: "http://HOST[:PORT]/PATH?QUERY", the
// host perhaps in brackets (an IPv6 address). Pure: no lookup is made.
#include <optional>
#include <string>

namespace vorn_host {

struct web_address {
    std::string scheme;  // "http", "ws"
    std::string host;    // without brackets
    std::string port;    // "80" where the address names none
    std::string target;  // "/" at least
    // "HOST:PORT", as the link's messages name it.
    std::string hostPort() const { return host + ":" + port; }
    std::string text() const { return scheme + "://" + hostPort() + target; }
};

// The address `url` names; nothing when it is no http:// or ws:// address with a host.
std::optional<web_address> readWebAddress(const std::string& url);

// `address` with `relative` in place of its target where `relative` begins with '/', or
// `relative` itself where it is an address of its own.
std::optional<web_address> resolvedAgainst(const web_address& address, const std::string& relative);

}  // namespace vorn_host

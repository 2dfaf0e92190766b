#pragma once
// One HTTP request and its answer, through the socket library (sockets/socket_library.h), within
// a deadline and a limit on the answer's size. Runs on the caller's thread.
#include <chrono>
#include <cstddef>
#include <map>
#include <string>

#include "web_address.h"

namespace vorn_host {

struct http_answer {
    int status = 0;                              // 0: no answer; `problem` says why
    std::map<std::string, std::string> headers;  // by name in lower case
    std::string body;
    std::string problem;

    bool ok() const { return status >= 200 && status < 300; }
    std::string header(const std::string& lowerCaseName) const {
        const auto found = headers.find(lowerCaseName);
        return found == headers.end() ? std::string() : found->second;
    }
};

// Sends `method` to `address` with `json` as its body (none where empty) and reads the answer,
// at most `mostBody` bytes of it, by the deadline.
http_answer httpExchange(const std::string& method, const web_address& address, const std::string& json,
                         std::size_t mostBody, std::chrono::steady_clock::time_point deadline);

}  // namespace vorn_host

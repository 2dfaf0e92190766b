#pragma once
// A WebSocket a link opened, through the socket library (sockets/socket_library.h): whole
// messages within a size limit, each wait by a deadline. Runs on the caller's thread.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

extern "C" struct vorn_ws;
extern "C" struct vorn_tcp;
struct vorn_socket_library;

namespace vorn_host {

class web_socket {
public:
    using clock_type = std::chrono::steady_clock;

    // Opens `url` ("ws://..."); null, with the reason in `error`, when that fails by the deadline.
    static std::unique_ptr<web_socket> open(const std::string& url, std::size_t mostMessage,
                                            clock_type::time_point deadline, std::string& error);
    ~web_socket();
    web_socket(const web_socket&) = delete;
    web_socket& operator=(const web_socket&) = delete;

    enum class received { message, timed_out, closed, too_long };
    // The next whole message into `message`, waiting until the deadline at most (a deadline
    // passed: only what has arrived). Once closed or too long, problem() says why.
    received receive(std::string& message, clock_type::time_point deadline);
    std::string problem() const;
    // The socket library's connection under it, for a wait on several at once.
    vorn_tcp* handle() const;

private:
    web_socket(const vorn_socket_library* library, vorn_ws* socket) : m_library(library), m_socket(socket) {}

    const vorn_socket_library* m_library;
    vorn_ws* m_socket;
};

}  // namespace vorn_host

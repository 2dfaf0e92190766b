/*
 * Wraps one WebSocket of the socket library that socketLibrary returns. open first checks that the
 * library is there and has a WebSocket client, then opens with the time left until the deadline.
 * Every later call goes through the same library table and the handle it returned, and the
 * destructor closes that handle.
 */
#include "web_socket.h"

#include "socket_loader.h"
#include "time_left.h"

namespace vorn_host {

namespace {

// Callback for the library's receive: replaces the caller's string with the message bytes, so the
// string holds only the latest message.
void takeMessage(void* context, const char* bytes, std::size_t length) {
    static_cast<std::string*>(context)->assign(bytes, length);
}

}  // namespace

std::unique_ptr<web_socket> web_socket::open(const std::string& url, std::size_t mostMessage,
                                             clock_type::time_point deadline, std::string& error) {
    const vorn_socket_library* library = socketLibrary(error);
    if (library && !library->wsOpen) error = "this vorn-host was built without a WebSocket client";
    if (!library || !library->wsOpen) return nullptr;
    // The library writes its reason here; it starts empty, so a failure without a reason leaves
    // `error` empty.
    char why[kSocketErrorSize] = "";
    vorn_ws* socket = library->wsOpen(url.c_str(), mostMessage, millisecondsUntil(deadline), why, sizeof why);
    if (!socket) {
        error = why;
        return nullptr;
    }
    return std::unique_ptr<web_socket>(new web_socket(library, socket));
}

web_socket::~web_socket() {
    m_library->wsClose(m_socket);
}

web_socket::received web_socket::receive(std::string& message, clock_type::time_point deadline) {
    switch (m_library->wsReceive(m_socket, takeMessage, &message, millisecondsUntil(deadline))) {
    case vorn_ws_message:
        return received::message;
    case vorn_ws_timed_out:
        return received::timed_out;
    case vorn_ws_too_long:
        return received::too_long;
    // Any other library result, not only an explicit close, is reported as closed.
    default:
        return received::closed;
    }
}

std::string web_socket::problem() const {
    return m_library->wsProblem(m_socket);
}

vorn_tcp* web_socket::handle() const {
    return m_library->wsConnection(m_socket);
}

}  // namespace vorn_host

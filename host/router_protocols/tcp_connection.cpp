// A TCP connection through the socket library (sockets/socket_library.h), which holds the
// sockets themselves: each operation's deadline goes to it as the time left.
#include "tcp_connection.h"

#include "socket_loader.h"
#include "time_left.h"

namespace vorn_host {

// The library the connection was opened through, kept with its handle so that every later call,
// the close included, goes through that same library.
struct tcp_connection::parts {
    const vorn_socket_library* library;
    vorn_tcp* connection;
};

tcp_connection::tcp_connection(std::unique_ptr<parts> parts) : m_parts(std::move(parts)) {}

// m_parts is set by open alone and is never null, so the handle is closed exactly once, here.
tcp_connection::~tcp_connection() {
    m_parts->library->tcpClose(m_parts->connection);
}

std::unique_ptr<tcp_connection> tcp_connection::open(const std::string& host, const std::string& port,
                                                     clock_type::time_point deadline, std::string& error) {
    // When the socket library cannot be loaded, socketLibrary fills `error` and nothing is tried.
    const vorn_socket_library* library = socketLibrary(error);
    if (!library) return nullptr;
    char why[kSocketErrorSize] = "";
    // The deadline goes over as the milliseconds left, 0 once it has passed; the library's reason
    // lands in `why`.
    vorn_tcp* connection = library->tcpOpen(host.c_str(), port.c_str(), millisecondsUntil(deadline), why, sizeof why);
    if (!connection) {
        error = why;
        return nullptr;
    }
    return std::unique_ptr<tcp_connection>(new tcp_connection(std::make_unique<parts>(parts{library, connection})));
}

std::unique_ptr<tcp_connection> tcp_connection::open(const std::string& address, clock_type::time_point deadline,
                                                     std::string& error) {
    // Cut at the last ':', so "HOST:9990" gives "HOST" and "9990"; with no ':', npos + 1 wraps to
    // 0 and host and port are both the whole string.
    const std::size_t colon = address.rfind(':');
    return open(address.substr(0, colon), address.substr(colon + 1), deadline, error);
}

bool tcp_connection::send(const std::string& bytes, clock_type::time_point deadline, std::string& error) {
    char why[kSocketErrorSize] = "";
    if (m_parts->library->tcpSend(m_parts->connection, bytes.data(), bytes.size(), millisecondsUntil(deadline), why,
                                  sizeof why)) {
        return true;
    }
    error = why;
    return false;
}

vorn_tcp* tcp_connection::handle() const {
    return m_parts->connection;
}

tcp_connection::received tcp_connection::receive(char* buffer, std::size_t capacity, clock_type::time_point deadline,
                                                 std::size_t& count) {
    count = 0;
    // `count` starts at 0 for the cases where the library reports no data; any status but data or
    // a timeout is taken as closed.
    switch (m_parts->library->tcpReceive(m_parts->connection, buffer, capacity, millisecondsUntil(deadline), &count)) {
    case vorn_tcp_data:
        return received::data;
    case vorn_tcp_timed_out:
        return received::timed_out;
    default:
        return received::closed;
    }
}

}  // namespace vorn_host

// A WebSocket client: websocketpp speaks the protocol (the opening handshake and its checks,
// framing, masking, pings, the close handshake, the message size limit) over its stream
// transport, and the bytes travel on a connection of the TCP half, so that each wait keeps the
// caller's time limit and the connection can be watched with the others. Runs on the caller's
// thread: websocketpp's handlers run inside the calls below that hand it bytes.
#include "web_socket_client.h"

#include <chrono>
#include <deque>
#include <string>

#include <websocketpp/client.hpp>
#include <websocketpp/config/core_client.hpp>

#include "socket_errors.h"
#include "tcp_sockets.h"

namespace {

using ws_client = websocketpp::client<websocketpp::config::core_client>;
using clock_type = std::chrono::steady_clock;

// How long closing waits for the close frame to go out.
const long long kCloseWaitMs = 200;
// What one read takes from the connection.
const std::size_t kReadChunk = 16384;

long long msUntil(clock_type::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now()).count();
    return left < 0 ? 0 : left;
}

}  // namespace

struct vorn_ws {
    ws_client endpoint;
    ws_client::connection_ptr connection;
    vorn_tcp* tcp = nullptr;
    std::string address;
    // What websocketpp has asked to send, until it is sent.
    std::string outgoing;
    // Whole messages taken in and not yet handed out: at most what one read held.
    std::deque<std::string> messages;
    bool opened = false, ended = false, tooLong = false;
    std::string problem;

    ~vorn_ws() { vorn_sockets::tcpClose(tcp); }

    // Sends what websocketpp has written; false, ending the socket, when it cannot in time.
    bool flush(long long waitMs) {
        if (outgoing.empty()) return true;
        char why[kSocketErrorSize] = "";
        const bool sent = vorn_sockets::tcpSend(tcp, outgoing.data(), outgoing.size(), waitMs, why, sizeof why) != 0;
        outgoing.clear();
        if (!sent) end(why);
        return sent;
    }

    void end(const std::string& why) {
        if (ended) return;
        ended = true;
        problem = why;
    }

    // Reads once, waiting at most `waitMs`, and gives websocketpp the bytes; false when nothing
    // came in time or the socket ended.
    bool readOnce(long long waitMs) {
        char bytes[kReadChunk];
        std::size_t count = 0;
        switch (vorn_sockets::tcpReceive(tcp, bytes, sizeof bytes, waitMs, &count)) {
        case vorn_tcp_timed_out:
            return false;
        case vorn_tcp_closed:
            end(address + " closed the connection");
            return false;
        case vorn_tcp_data:
            break;
        }
        connection->read_all(bytes, count);
        // A message past the limit: websocketpp has begun to close the socket with its code for
        // that; nothing more is taken from it.
        if (connection->get_local_close_code() == websocketpp::close::status::message_too_big) endTooLong();
        flush(kCloseWaitMs);
        return !ended;
    }

    void endTooLong() {
        tooLong = true;
        end(address + " sent a message of more than " + std::to_string(endpoint.get_max_message_size()) + " bytes");
    }

    void listen(std::size_t mostMessage) {
        endpoint.clear_access_channels(websocketpp::log::alevel::all);
        endpoint.clear_error_channels(websocketpp::log::elevel::all);
        endpoint.set_max_message_size(mostMessage);
        endpoint.set_open_handler([this](websocketpp::connection_hdl) { opened = true; });
        endpoint.set_message_handler([this](websocketpp::connection_hdl, ws_client::message_ptr message) {
            messages.push_back(message->get_payload());
        });
        endpoint.set_fail_handler(
            [this](websocketpp::connection_hdl) { end(address + ": " + connection->get_ec().message()); });
        endpoint.set_close_handler([this](websocketpp::connection_hdl) {
            if (connection->get_local_close_code() == websocketpp::close::status::message_too_big) return endTooLong();
            const std::string reason = connection->get_remote_close_reason();
            end(address + " closed the WebSocket (" + std::to_string(connection->get_remote_close_code()) +
                (reason.empty() ? "" : " " + reason) + ")");
        });
    }
};

namespace vorn_sockets {

vorn_ws* wsOpen(const char* url, std::size_t mostMessage, long long waitMs, char* error, std::size_t errorSize) {
    return guarded<vorn_ws*>(nullptr, error, errorSize, [&]() -> vorn_ws* {
        const auto deadline = clock_type::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
        auto socket = std::make_unique<vorn_ws>();
        const websocketpp::uri where(url);
        if (!where.get_valid() || where.get_secure()) {
            tell(std::string(url) + " is no ws:// address", error, errorSize);
            return nullptr;
        }
        socket->address = where.get_host_port();
        socket->tcp = tcpOpen(where.get_host().c_str(), where.get_port_str().c_str(), waitMs, error, errorSize);
        if (!socket->tcp) return nullptr;
        socket->listen(mostMessage);
        websocketpp::lib::error_code ec;
        socket->connection = socket->endpoint.get_connection(url, ec);
        if (ec) {
            tell(std::string(url) + ": " + ec.message(), error, errorSize);
            return nullptr;
        }
        vorn_ws* self = socket.get();
        socket->connection->set_write_handler([self](websocketpp::connection_hdl, const char* bytes, size_t length) {
            self->outgoing.append(bytes, length);
            return websocketpp::lib::error_code();
        });
        socket->endpoint.connect(socket->connection);
        socket->flush(msUntil(deadline));
        while (!socket->opened && !socket->ended && socket->readOnce(msUntil(deadline))) {
        }
        if (socket->opened) return socket.release();
        tell(socket->ended ? socket->problem
                           : socket->address + " did not complete the WebSocket handshake within " +
                                 std::to_string(waitMs) + " ms",
             error, errorSize);
        return nullptr;
    });
}

vorn_ws_received wsReceive(vorn_ws* socket, void (*take)(void* context, const char* bytes, std::size_t length),
                           void* context, long long waitMs) {
    return guarded(vorn_ws_closed, nullptr, 0, [&] {
        const auto deadline = clock_type::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
        while (socket->messages.empty() && !socket->ended && socket->readOnce(msUntil(deadline))) {
        }
        if (!socket->messages.empty()) {
            const std::string message = std::move(socket->messages.front());
            socket->messages.pop_front();
            take(context, message.data(), message.size());
            return vorn_ws_message;
        }
        if (socket->ended) return socket->tooLong ? vorn_ws_too_long : vorn_ws_closed;
        return vorn_ws_timed_out;
    });
}

const char* wsProblem(vorn_ws* socket) {
    return socket->problem.c_str();
}

vorn_tcp* wsConnection(vorn_ws* socket) {
    return socket->tcp;
}

void wsClose(vorn_ws* socket) {
    if (!socket) return;
    guarded(0, nullptr, 0, [&] {
        if (!socket->ended) {
            websocketpp::lib::error_code ignored;
            socket->connection->close(websocketpp::close::status::going_away, "", ignored);
            socket->flush(kCloseWaitMs);
        }
        return 0;
    });
    delete socket;
}

}  // namespace vorn_sockets

#pragma once
// The WebSocket client half of the socket library (socket_library.h says what each does), on
// websocketpp's protocol over a connection of the TCP half.
#include "socket_library.h"

namespace vorn_sockets {

vorn_ws* wsOpen(const char* url, std::size_t mostMessage, long long waitMs, char* error, std::size_t errorSize);
vorn_ws_received wsReceive(vorn_ws* socket, void (*take)(void* context, const char* bytes, std::size_t length),
                           void* context, long long waitMs);
const char* wsProblem(vorn_ws* socket);
vorn_tcp* wsConnection(vorn_ws* socket);
void wsClose(vorn_ws* socket);

}  // namespace vorn_sockets

#pragma once
// Puts the HTTP client's and the WebSocket client's functions of links to IP routers into the
// socket library's table, or leaves them null where the library is built without them (chosen
// in CMake).
#include "socket_library.h"

namespace vorn_sockets {

void addIpRouterClients(vorn_socket_library& table);

}  // namespace vorn_sockets

#pragma once
// The HTTP client half of the socket library (socket_library.h says what each does), on
// cpp-httplib's client.
#include "socket_library.h"

namespace vorn_sockets {

int httpExchange(const vorn_http_exchange* exchange, char* error, std::size_t errorSize);

}  // namespace vorn_sockets

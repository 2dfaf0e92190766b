// The socket library without the IP routers' clients: where cpp-httplib or websocketpp is not
// to be had.
#include "ip_router_table.h"

namespace vorn_sockets {

void addIpRouterClients(vorn_socket_library&) {}

}  // namespace vorn_sockets

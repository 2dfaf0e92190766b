// The socket library's HTTP and WebSocket clients, for links to IP routers.
#include "ip_router_table.h"

#include "http_exchange.h"
#include "web_socket_client.h"

namespace vorn_sockets {

void addIpRouterClients(vorn_socket_library& table) {
    table.httpExchange = httpExchange;
    table.wsOpen = wsOpen;
    table.wsReceive = wsReceive;
    table.wsProblem = wsProblem;
    table.wsConnection = wsConnection;
    table.wsClose = wsClose;
}

}  // namespace vorn_sockets

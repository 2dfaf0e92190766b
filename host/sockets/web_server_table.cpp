/*
 * Fills the socket library's table with the web server's six functions, so callers reach the
 * server through that table.
 */
#include "web_server_table.h"

#include "web_server.h"

namespace vorn_sockets {

void addWebServer(vorn_socket_library& table) {
    table.webStart = webStart;
    table.webNextLine = webNextLine;
    table.webPublish = webPublish;
    table.webPublishChange = webPublishChange;
    table.webQuit = webQuit;
    table.webStop = webStop;
}

}  // namespace vorn_sockets

/*
 * Sets only SO_REUSEADDR here; SO_REUSEPORT is never requested, so a port in use stays unshared.
 */
#include "port_alone.h"

#include <sys/socket.h>

namespace vorn_sockets {

void takePortAlone(std::uintptr_t socket) {
    int yes = 1;
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace vorn_sockets

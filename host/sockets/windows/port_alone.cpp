/*
 * Sets SO_EXCLUSIVEADDRUSE on a socket, so no other socket may bind the same address and port.
 */
#include "port_alone.h"

#include <winsock2.h>

namespace vorn_sockets {

void takePortAlone(std::uintptr_t socket) {
    BOOL yes = TRUE;
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
               sizeof yes);
}

}  // namespace vorn_sockets

#pragma once
// A listening socket takes its port alone: a second vorn-host, or anything else, that asks for a
// port in use is refused, rather than sharing it and taking half the page's requests. Linux lets
// a port in use be shared only where each asks (SO_REUSEPORT), so a socket there asks for the
// reuse of a port left waiting by a run that ended (SO_REUSEADDR) and no more; Windows lets any
// socket take a port over unless the first asked for it alone (SO_EXCLUSIVEADDRUSE).
#include <cstdint>

namespace vorn_sockets {

// Sets the options on `socket` (a socket_t, as the platform numbers it) before it is bound.
void takePortAlone(std::uintptr_t socket);

}  // namespace vorn_sockets

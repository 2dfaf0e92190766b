#pragma once
// The real routers that some devices' "RC" commands go to, by device number, as
// `--router DEVICE=videohub://HOST:PORT`, `DEVICE=ember://HOST:PORT/PATH` (PATH: the matrix's
// number path in the provider's tree, "0.1.0") or
// `DEVICE=swp08://HOST:PORT?destinations=D&sources=S&matrix=M&level=L` or
// `DEVICE=nmos://HOST:PORT?format=video` (an NMOS registry's Query API) names them. Shared by every script object of a
// run.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "router_link.h"

namespace vorn_host {

// What `--router` takes, as its help and its refusals say it.
const char kRouterAssignments[] =
    "DEVICE=videohub://HOST:PORT, DEVICE=ember://HOST:PORT/PATH, "
    "DEVICE=swp08://HOST:PORT?destinations=D&sources=S[&matrix=M&level=L] or "
    "DEVICE=nmos://HOST:PORT[?format=video|audio|data|mux]";

class router_links {
public:
    // "DEVICE=URL": connects; false, with the reason in `error`, when the text is not such an
    // assignment or the router cannot be reached.
    bool add(const std::string& assignment, unsigned timeoutMs, std::string& error);
    // A link made elsewhere (a test's own, say) for a device, in place of any it had.
    void attach(long device, std::unique_ptr<router_link> link) { m_links[device] = std::move(link); }
    // The link for a device, or null when its routes stay in the simulator.
    router_link* linkFor(long device) const;
    // Every link, by device number.
    const std::map<long, std::unique_ptr<router_link>>& all() const { return m_links; }
    // The socket library's connections of the links that are open, for a wait on all of them.
    std::vector<vorn_tcp*> openConnections() const;
    // How long until the first lost link may try to connect again; -1 when none is lost.
    long long msUntilNextAttempt() const;

private:
    std::map<long, std::unique_ptr<router_link>> m_links;
};

}  // namespace vorn_host

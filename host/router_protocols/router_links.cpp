/*
 * Turns each `--router DEVICE=URL` assignment into a connected link, kept by device number, with
 * the protocol chosen by the URL's leading scheme. Each scheme's opener reads its own address form
 * and either returns the link or leaves the reason in `error`. openLink tries the schemes in table
 * order and, when none matches, names them all in its refusal. The links are then looked up per
 * device, and polled as a whole for their open sockets and for the soonest attempt to connect
 * again.
 */
#include "router_links.h"

#include "ember_link.h"
#include "nmos_link.h"
#include "swp08_link.h"
#include "videohub_link.h"
#include "whole_number.h"

namespace vorn_host {

namespace {

// videohubAddress gives an empty string for a URL it cannot read, and that is refused here as
// naming no HOST:PORT.
std::unique_ptr<router_link> openVideohub(const std::string& url, unsigned timeoutMs, std::string& error) {
    const std::string address = videohubAddress(url);
    if (!address.empty()) return videohub_link::open(address, timeoutMs, error);
    error = url + ": it names no HOST:PORT";
    return nullptr;
}

// emberAddress must yield both the HOST:PORT and the matrix's number path; when it reports false,
// the refusal shows the expected form.
std::unique_ptr<router_link> openEmber(const std::string& url, unsigned timeoutMs, std::string& error) {
    std::string address;
    glow::number_path matrix;
    if (emberAddress(url, address, matrix)) return ember_link::open(address, matrix, timeoutMs, error);
    error = url + ": it names no HOST:PORT/PATH (PATH: the matrix's number path, 0.1.0)";
    return nullptr;
}

// swp08Address writes its own reason into `error` when it gives nothing, so no message is added
// here; nmosAddress is used the same way below.
std::unique_ptr<router_link> openSwp08(const std::string& url, unsigned timeoutMs, std::string& error) {
    const std::optional<swp08_address> address = swp08Address(url, error);
    return address ? swp08_link::open(*address, timeoutMs, error) : nullptr;
}

std::unique_ptr<router_link> openNmos(const std::string& url, unsigned timeoutMs, std::string& error) {
    const std::optional<nmos_address> address = nmosAddress(url, error);
    return address ? nmos_link::open(*address, timeoutMs, error) : nullptr;
}

// The protocols a URL may name, by its scheme.
struct link_kind {
    const char* scheme;
    std::unique_ptr<router_link> (*open)(const std::string& url, unsigned timeoutMs, std::string& error);
};

const link_kind kLinkKinds[] = {
    {"videohub://", openVideohub},
    {"ember://", openEmber},
    {"swp08://", openSwp08},
    {"nmos://", openNmos},
};

// The link a URL names, by its scheme; null, with the reason in `error`, when it names none or
// the router cannot be reached.
std::unique_ptr<router_link> openLink(const std::string& url, unsigned timeoutMs, std::string& error) {
    std::string schemes;
    for (const link_kind& kind : kLinkKinds) {
        if (url.rfind(kind.scheme, 0) == 0) return kind.open(url, timeoutMs, error);
        schemes += (schemes.empty() ? "" : ", ") + std::string(kind.scheme);
    }
    error = url + ": its scheme is none of " + schemes;
    return nullptr;
}

}  // namespace

bool router_links::add(const std::string& assignment, unsigned timeoutMs, std::string& error) {
    // The device is the text before the first '='. Without any '=', substr(0, npos) takes the
    // whole text, which may still read as a number: "3" gives device 3, so the npos check is
    // needed as well.
    const size_t equals = assignment.find('=');
    const std::optional<long> device = wholeNumber(assignment.substr(0, equals));
    if (!device || equals == std::string::npos) {
        error = "--router " + assignment + ": expected " + kRouterAssignments + ", DEVICE a whole number";
        return false;
    }
    // Everything after the first '=' is the URL, so any later '=' in a query such as swp08's stays
    // in it.
    std::unique_ptr<router_link> link = openLink(assignment.substr(equals + 1), timeoutMs, error);
    if (!link) return false;
    // A later assignment for the same device replaces the earlier link, but only once the new one
    // has connected; a failed one leaves the old link in place.
    m_links[*device] = std::move(link);
    return true;
}

router_link* router_links::linkFor(long device) const {
    const auto found = m_links.find(device);
    return found == m_links.end() ? nullptr : found->second.get();
}

std::vector<vorn_tcp*> router_links::openConnections() const {
    std::vector<vorn_tcp*> open;
    for (const auto& [device, link] : m_links) {
        const std::vector<vorn_tcp*> watched = link->watched();
        open.insert(open.end(), watched.begin(), watched.end());
    }
    return open;
}

// Connected links answer -1 and are passed over: waits of -1, 250 and 40 give 40, and only -1s
// give -1.
long long router_links::msUntilNextAttempt() const {
    long long soonest = -1;
    for (const auto& [device, link] : m_links) {
        const long long wait = link->msUntilNextAttempt();
        if (wait >= 0 && (soonest < 0 || wait < soonest)) soonest = wait;
    }
    return soonest;
}

}  // namespace vorn_host

/*
 * Applies what a router reports to a router_view, dropping any port number outside 0 to
 * kMostRouterPorts - 1. `changes` grows only when a stored value really differs, so a reader that
 * compares it before and after sees real changes rather than repeats.
 */
#include "router_view.h"

namespace vorn_host {

namespace {

bool isPort(long number) {
    return number >= 0 && number < kMostRouterPorts;
}

}  // namespace

bool keepRoute(router_view& view, long destination, long source) {
    if (!isPort(destination) || !isPort(source)) return false;
    // A new destination is entered as -1, which no valid source equals, so its first route always
    // counts as a change.
    int& fed = view.routing.try_emplace(static_cast<int>(destination), -1).first->second;
    if (fed != source) ++view.changes;
    fed = static_cast<int>(source);
    return true;
}

void keepUnrouted(router_view& view, long destination) {
    // erase returns how many entries it removed, so only a destination that had a route counts as
    // a change.
    if (isPort(destination) && view.routing.erase(static_cast<int>(destination))) ++view.changes;
}

namespace {

bool keepName(router_view& view, std::map<int, std::string>& names, long number, const std::string& name) {
    if (!isPort(number)) return false;
    // The name is cut before the comparison, so a long label that is sent again unchanged counts
    // as no change.
    const std::string kept = name.substr(0, kMostLabelBytes);
    // operator[] makes an entry for a new number; a first name that is empty adds the entry
    // without counting a change.
    std::string& held = names[static_cast<int>(number)];
    if (held != kept) ++view.changes;
    held = kept;
    return true;
}

}  // namespace

bool keepLabel(router_view& view, port_side side, long number, const std::string& label) {
    return keepName(view, side == port_side::source ? view.sourceLabels : view.destinationLabels, number, label);
}

bool keepId(router_view& view, port_side side, long number, const std::string& id) {
    return keepName(view, side == port_side::source ? view.sourceIds : view.destinationIds, number, id);
}

}  // namespace vorn_host

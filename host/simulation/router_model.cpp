/*
 * Keeps which source feeds each destination of every simulated device, together with what real
 * routers linked to devices last reported. connect writes feeds directly. report copies a router's
 * wire view into the held reported_router, converting port numbers with fromWire. Its routing
 * changes are mirrored into m_feeds through follow's callbacks. print and printPorts read both
 * maps and append port labels wherever the device has a report.
 */
#include "router_model.h"

#include <climits>

#include "following_map.h"
#include "router_wire.h"

namespace vorn_host {

namespace {

// " (NAME)" after a port's number, when the router named it.
std::string named(const std::map<long, std::string>* labels, long number) {
    // A null map stands for a device with no report, so print can pass null and get bare numbers.
    if (!labels) return "";
    const auto label = labels->find(number);
    return label == labels->end() ? "" : " (" + label->second + ")";
}

}  // namespace

void router_model::report(long device, long sources, long destinations, const router_view& wire, bool up,
                          const std::string& problem) {
    // A device's first report replaces the feeds the simulator held for it.
    if (m_reported.count(device) == 0) {
        // Keys order by device and then destination, so this range covers every feed of the device
        // and no other. For device 3 it drops (3,1) and (3,7) but keeps (4,0).
        m_feeds.erase(m_feeds.lower_bound({device, LONG_MIN}), m_feeds.lower_bound({device + 1, LONG_MIN}));
    }
    reported_router& held = m_reported[device];
    held.sources = sources;
    held.destinations = destinations;
    held.up = up;
    // The problem text is kept only while the link is down, so a stale reason never outlives a
    // recovered link.
    held.problem = up ? "" : problem;
    // Both the destination keys and the source values of the routing arrive in wire numbers and
    // are turned into panel numbers.
    const auto panel = [](int number) { return fromWire(number); };
    const auto same = [](const std::string& text) -> const std::string& { return text; };
    // The name maps are only copied; only routing changes touch m_feeds.
    const auto unchanged = [](auto&&...) {};
    follow(
        held.routing, wire.routing, panel, panel,
        [&](long destination, long source) {
            // A destination that gains or changes its source on the router gets the same feed in
            // the simulator.
            m_feeds[{device, destination}] = source;
        },
        [&](long destination) {
            // A destination the router no longer routes loses its feed.
            m_feeds.erase({device, destination});
        });
    follow(held.sourceLabels, wire.sourceLabels, panel, same, unchanged, unchanged);
    follow(held.destinationLabels, wire.destinationLabels, panel, same, unchanged, unchanged);
    follow(held.sourceIds, wire.sourceIds, panel, same, unchanged, unchanged);
    follow(held.destinationIds, wire.destinationIds, panel, same, unchanged, unchanged);
}

void router_model::print(std::ostream& out) const {
    out << "crosspoints:\n";
    if (m_feeds.empty()) out << "  (none)\n";
    for (const auto& [where, source] : m_feeds) {
        const auto linked = m_reported.find(where.first);
        const reported_router* router = linked == m_reported.end() ? nullptr : &linked->second;
        out << "  device " << where.first << "  destination " << where.second
            << named(router ? &router->destinationLabels : nullptr, where.second) << "  <- source " << source
            << named(router ? &router->sourceLabels : nullptr, source) << "\n";
    }
}

void router_model::printPorts(std::ostream& out) const {
    const auto printSide = [&out](const char* side, const std::map<long, std::string>& ids,
                                  const std::map<long, std::string>& labels) {
        // Only ports that have an id are listed; a label is added when one exists for the same
        // number.
        for (const auto& [number, id] : ids)
            out << "  " << side << " " << number << named(&labels, number) << "  " << id << "\n";
    };
    for (const auto& [device, router] : m_reported) {
        // Routers that name no port by id print nothing, not even a heading.
        if (router.sourceIds.empty() && router.destinationIds.empty()) continue;
        out << "ports of device " << device << ":\n";
        printSide("source", router.sourceIds, router.sourceLabels);
        printSide("destination", router.destinationIds, router.destinationLabels);
    }
}

}  // namespace vorn_host

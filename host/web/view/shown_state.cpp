/*
 * Turns the simulated host and the report into the JSON the page shows, and remembers what it last
 * sent. snapshot rebuilds every remembered part (panels, feeds, routers with their labels and ids,
 * status, log count) and returns the whole state. changes reads the same sources afresh, returns
 * only the parts that differ from that memory, then updates the memory. Both share m_panels,
 * m_feeds, m_routers, m_status and m_logShown, so changes measures against whatever the last call
 * left.
 */
#include "shown_state.h"

#include <vector>

#include "following_map.h"

namespace vorn_host {

namespace {

using json = shown_state::json;

// Each control's values become one object keyed by name; its panel id rides along so that a lone
// entry in "controls" can be placed.
json controlOf(const std::string& panel, const panel_model::control_view& c) {
    json properties = json::object();
    for (const auto& [name, value] : c.values) properties[name] = value;
    return {{"panel", panel},   {"id", c.id},     {"kind", c.kind},          {"items", c.items},
            {"ports", c.ports}, {"puts", c.puts}, {"properties", properties}};
}

json panelsOf(const simulated_host& host) {
    json panels = json::array();
    for (const panel_model::panel_view& p : host.panels().view()) {
        json controls = json::array();
        for (const panel_model::control_view& c : p.controls) controls.push_back(controlOf(p.id, c));
        panels.push_back({{"id", p.id}, {"controls", controls}});
    }
    return panels;
}

// Whether two lists of panels show the same controls, whatever their properties.
bool sameControls(const json& a, const json& b) {
    // Compares ids only, by position: {A:[x,y]} against {A:[x,z]} differ, so changes resends every
    // panel, while {A:[x,y]} with other properties matches.
    if (a.size() != b.size()) return false;
    for (std::size_t p = 0; p < a.size(); ++p) {
        const json &ca = a[p]["controls"], &cb = b[p]["controls"];
        if (a[p]["id"] != b[p]["id"] || ca.size() != cb.size()) return false;
        for (std::size_t c = 0; c < ca.size(); ++c) {
            if (ca[c]["id"] != cb[c]["id"]) return false;
        }
    }
    return true;
}

json routeOf(const std::pair<long, long>& where, const json& source) {
    return {{"device", where.first}, {"destination", where.second}, {"source", source}};
}

json summaryOf(long device, const router_model::reported_router& r) {
    return {{"device", device},
            {"sources", r.sources},
            {"destinations", r.destinations},
            {"up", r.up},
            {"problem", r.problem}};
}

json labelsOf(const std::map<long, std::string>& labels) {
    json named = json::object();
    for (const auto& [number, label] : labels) named[std::to_string(number)] = label;
    return named;
}

// The timers come from a std::set, so they are listed in ascending order without duplicates.
json statusOf(const view_sources& now) {
    const std::set<long>& timers = now.host.runningTimers();
    return {{"clean", now.report.clean()},
            {"error", now.error},
            {"timers", json(std::vector<long>(timers.begin(), timers.end()))}};
}

json logOf(const session_report& report, std::size_t first) {
    json log = json::array();
    for (const session_report::shown_entry& e : report.entries(first)) {
        // Entries of kind "state" are skipped, so a log can hold fewer items than the entries it
        // covers.
        if (e.kind == "state") continue;
        log.push_back({{"kind", e.kind}, {"line", e.line}, {"text", e.text}, {"detail", e.detail}});
    }
    return log;
}

// Follows one side of a router's labels, each change an entry of `labels`; a name no longer
// given is "".
void followLabels(std::map<long, std::string>& shown, const std::map<long, std::string>& now, long device,
                  const char* side, json& labels) {
    const auto named = [&](long number, const std::string& name) {
        labels.push_back({{"device", device}, {"side", side}, {"number", number}, {"name", name}});
    };
    follow(shown, now, named, [&](long number) { named(number, ""); });
}

}  // namespace

json shown_state::snapshot(const view_sources& now) {
    m_panels = panelsOf(now.host);
    m_feeds = now.host.router().feeds();
    // Routers are rebuilt from scratch, so one no longer reported is forgotten rather than kept
    // from an earlier snapshot.
    m_routers.clear();
    m_status = statusOf(now);
    const std::size_t entries = now.report.entryCount();
    // The count is taken here, so changes later sends only entries added after this point.
    m_logShown = entries;

    json crosspoints = json::array();
    for (const auto& [where, source] : m_feeds) crosspoints.push_back(routeOf(where, source));
    json routers = json::array();
    for (const auto& [device, reported] : now.host.router().reported()) {
        shown_router& shown = m_routers[device];
        shown = {summaryOf(device, reported), reported.sourceLabels, reported.destinationLabels, reported.sourceIds,
                 reported.destinationIds};
        json router = shown.summary;
        router["sourceLabels"] = labelsOf(reported.sourceLabels);
        router["destinationLabels"] = labelsOf(reported.destinationLabels);
        router["sourceIds"] = labelsOf(reported.sourceIds);
        router["destinationIds"] = labelsOf(reported.destinationIds);
        routers.push_back(router);
    }
    json state = {{"panels", m_panels}, {"crosspoints", crosspoints}, {"routers", routers}};
    state.update(m_status);
    // Only the newest kShownLogEntries go out: with 1000 entries the log starts at entry 700; with
    // 120 it starts at 0.
    state["log"] = logOf(now.report, entries > kShownLogEntries ? entries - kShownLogEntries : 0);
    return state;
}

json shown_state::changes(const view_sources& now) {
    json changed = json::object();

    const json panels = panelsOf(now.host);
    if (panels != m_panels) {
        // Same panels and controls in the same order means only the controls whose JSON differs
        // are sent; otherwise the whole panel list replaces the page's.
        if (sameControls(panels, m_panels)) {
            json controls = json::array();
            for (std::size_t p = 0; p < panels.size(); ++p) {
                for (std::size_t c = 0; c < panels[p]["controls"].size(); ++c) {
                    const json& control = panels[p]["controls"][c];
                    if (control != m_panels[p]["controls"][c]) controls.push_back(control);
                }
            }
            changed["controls"] = controls;
        } else {
            changed["panels"] = panels;
        }
        m_panels = panels;
    }

    json routers = json::array(), labels = json::array(), ids = json::array();
    for (const auto& [device, reported] : now.host.router().reported()) {
        // operator[] makes an empty shown_router for a router seen for the first time, so its
        // summary counts as new.
        shown_router& shown = m_routers[device];
        const json summary = summaryOf(device, reported);
        if (summary != shown.summary) routers.push_back(summary);
        shown.summary = summary;
        followLabels(shown.sourceLabels, reported.sourceLabels, device, "source", labels);
        followLabels(shown.destinationLabels, reported.destinationLabels, device, "destination", labels);
        // Ids go to their own list but use the same "source" and "destination" sides as labels.
        followLabels(shown.sourceIds, reported.sourceIds, device, "source", ids);
        followLabels(shown.destinationIds, reported.destinationIds, device, "destination", ids);
    }
    if (!routers.empty()) changed["routers"] = routers;
    if (!labels.empty()) changed["labels"] = labels;
    if (!ids.empty()) changed["ids"] = ids;

    json routes = json::array();
    follow(
        m_feeds, now.host.router().feeds(),
        [&routes](const std::pair<long, long>& where, long source) { routes.push_back(routeOf(where, source)); },
        [&routes](const std::pair<long, long>& where) { routes.push_back(routeOf(where, nullptr)); });
    if (!routes.empty()) changed["routes"] = routes;

    // Checked by count: entries added since the last send are read from m_logShown on; if all were
    // "state" entries, the count still advances and nothing is sent.
    if (now.report.entryCount() > m_logShown) {
        json log = logOf(now.report, m_logShown);
        m_logShown = now.report.entryCount();
        if (!log.empty()) changed["log"] = log;
    }

    json status = statusOf(now);
    if (status != m_status) changed["status"] = status;
    m_status = status;

    // An empty object becomes null so that publishChanges can skip publishing.
    return changed.empty() ? json() : changed;
}

}  // namespace vorn_host

#pragma once
// What the page has been shown, and what changed since. The browser view sends each page the
// whole state once, then only what changed, so that a router of thousands of ports costs the page
// what its changes cost: a route another controller makes is one small event, not the state
// again. Kept on the program's main thread, from the simulated host and the report.
#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "session_report.h"
#include "simulated_host.h"

namespace vorn_host {

// The newest log entries a snapshot carries, for the page to show; the report keeps them all.
const std::size_t kShownLogEntries = 300;

// Where the state is read from. `error` says why the last line the page sent was not played.
struct view_sources {
    const simulated_host& host;
    const session_report& report;
    const std::string& error;
};

class shown_state {
public:
    using json = nlohmann::ordered_json;

    // The whole state, which the page is taken to hold from now on:
    //   {"panels": [...], "crosspoints": [{"device", "destination", "source"}], "routers":
    //    [{"device", "sources", "destinations", "up", "problem", "sourceLabels", "destinationLabels",
    //      "sourceIds", "destinationIds"}],
    //    "timers": [...], "clean": bool, "error": "...", "log": [{"kind", "line", "text", "detail"}]}
    json snapshot(const view_sources& now);
    // What changed since the last snapshot or changes, each part only where it did:
    //   "panels" (all of them, where one was shown anew) or "controls" (those whose properties
    //   changed, each with its "panel"); "routes" (a "source" of null: fed by nothing);
    //   "labels" ({"device", "side": "source"|"destination", "number", "name"}); "ids" (the same,
    //   each "name" a port's own id, where the router gives them); "routers" (size
    //   and link, as in the snapshot, without labels); "log" (the new entries); "status"
    //   ({"clean", "error", "timers"}). Null when nothing changed.
    json changes(const view_sources& now);

private:
    // A linked router as shown: its size and link; its labels; its routing is among the feeds.
    struct shown_router {
        json summary;
        std::map<long, std::string> sourceLabels, destinationLabels;
        std::map<long, std::string> sourceIds, destinationIds;
    };

    json m_panels = json::array();
    std::map<std::pair<long, long>, long> m_feeds;
    std::map<long, shown_router> m_routers;
    json m_status;
    std::size_t m_logShown = 0;
};

}  // namespace vorn_host

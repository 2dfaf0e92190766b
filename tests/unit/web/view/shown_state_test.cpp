// What the page is sent: the whole state once, then only what changed, each part only where it
// did; a route another controller makes is one small change.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "reported_link.h"
#include "router_links.h"
#include "session_report.h"
#include "shown_state.h"
#include "simulated_host.h"
#include "vorn_boundary_words.h"

using namespace vorn_host;
using json = shown_state::json;

namespace {

// A router big enough that a change must be told apart from the state, small enough for valgrind.
const int kPorts = 300;

// Fixture for one router of 300 sources by 300 destinations, attached as device 12. Each wire
// destination is routed to the source with the same index and every port is labelled. The host
// takes the reports at once, so the state starts full.
class ShownState : public ::testing::Test {
protected:
    ShownState() {
        auto made = std::make_unique<reported_link>(kPorts, kPorts);
        for (int port = 0; port < kPorts; ++port) {
            keepRoute(made->view, port, port);
            keepLabel(made->view, port_side::source, port, "SRC " + std::to_string(port + 1));
            keepLabel(made->view, port_side::destination, port, "DST " + std::to_string(port + 1));
        }
        // A raw pointer is taken before the link moves into routers, so tests can still change its
        // view after routers owns it.
        link = made.get();
        routers.attach(12, std::move(made));
        host.takeRouterReports(0);
    }
    void send(const std::string& command) {
        char* reply = host.hostCommand(command.c_str(), kHostPerform);
        // Any reply other than "1" is handed back with kHostRelease, so the host is not left
        // holding it.
        if (reply && reply != std::string("1")) host.hostCommand(reply, kHostRelease);
    }
    // A route another controller makes, as the link reports it.
    void routedElsewhere(int wireDestination, int wireSource) {
        // Tests that change link->view directly repeat these steps: edit the view, set news, then
        // have the host take the router reports.
        keepRoute(link->view, wireDestination, wireSource);
        link->news = true;
        host.takeRouterReports(0);
    }

    std::ostringstream out;
    session_report report{out, output_mode::quiet};
    router_links routers;
    reported_link* link = nullptr;
    // Members are built in declaration order: report uses out, host uses report and routers, and
    // now uses host, report and error. This order must stay.
    simulated_host host{0, {VORN_ROUTER_PANEL_DIR}, report, &routers};
    std::string error;
    view_sources now{host, report, error};
    shown_state shown;
};

TEST_F(ShownState, TheSnapshotHoldsTheWholeStateAndNothingHasChangedAfterIt) {
    const json state = shown.snapshot(now);
    EXPECT_EQ(state["crosspoints"].size(), static_cast<std::size_t>(kPorts));
    const json& router = state["routers"][0];
    EXPECT_EQ(router["device"], 12);
    EXPECT_EQ(router["sources"], kPorts);
    // Wire ports count from 0 but the shown state counts from 1, so the label of wire destination
    // 299 sits under key "300".
    EXPECT_EQ(router["destinationLabels"]["300"], "DST 300");
    EXPECT_EQ(router["up"], false);
    // With no connection, the router shows as down with this problem. Right after a snapshot,
    // changes is null.
    EXPECT_EQ(router["problem"], "the test's router has no connection");
    EXPECT_TRUE(shown.changes(now).is_null());
}

TEST_F(ShownState, ARouteMadeElsewhereIsOneSmallChange) {
    shown.snapshot(now);
    // Wire destination 299 fed by wire source 256 shows as destination 300 and source 257. It is
    // one entry of at most 80 bytes against a 300-port state, and asking again gives null.
    routedElsewhere(299, 256);
    const json changes = shown.changes(now);
    EXPECT_EQ(changes, json::parse(R"({"routes":[{"device":12,"destination":300,"source":257}]})"));
    EXPECT_LE(changes.dump().size(), 80u);
    EXPECT_TRUE(shown.changes(now).is_null());
    // A destination fed by nothing any more: a route whose source is null.
    keepUnrouted(link->view, 0);
    link->news = true;
    host.takeRouterReports(0);
    EXPECT_EQ(shown.changes(now), json::parse(R"({"routes":[{"device":12,"destination":1,"source":null}]})"));
}

TEST_F(ShownState, ALabelRenamedOrTakenAwayIsThatLabelAlone) {
    shown.snapshot(now);
    keepLabel(link->view, port_side::source, 9, "CAM 10");
    // A removed label is sent with an empty name rather than being left out.
    link->view.destinationLabels.erase(299);
    link->news = true;
    host.takeRouterReports(0);
    EXPECT_EQ(shown.changes(now), json::parse(R"({"labels":[
        {"device":12,"side":"source","number":10,"name":"CAM 10"},
        {"device":12,"side":"destination","number":300,"name":""}]})"));
}

TEST_F(ShownState, APortsIdIsInTheSnapshotAndItsChangeIsThatIdAlone) {
    // This id is set before the snapshot, so it appears in destinationIds under "1" while
    // sourceIds is an empty object. A later source id then arrives alone under "ids".
    keepId(link->view, port_side::destination, 0, "e7da7933-f7e7-4e6b-8506-6637ee319014");
    link->news = true;
    host.takeRouterReports(0);
    const json state = shown.snapshot(now);
    EXPECT_EQ(state["routers"][0]["destinationIds"], json::parse(R"({"1":"e7da7933-f7e7-4e6b-8506-6637ee319014"})"));
    EXPECT_EQ(state["routers"][0]["sourceIds"], json::object());
    keepId(link->view, port_side::source, 4, "49bef75d-318f-460b-b9d7-883d1803a941");
    link->news = true;
    host.takeRouterReports(0);
    EXPECT_EQ(shown.changes(now), json::parse(R"({"ids":[
        {"device":12,"side":"source","number":5,"name":"49bef75d-318f-460b-b9d7-883d1803a941"}]})"));
}

TEST_F(ShownState, AControlsPropertiesAreThatControlAloneAndAPanelShownAnewIsEveryPanel) {
    shown.snapshot(now);
    // Showing a panel sends every panel. Setting one control's properties afterwards sends only
    // that control under "controls", with no "panels" key.
    send("PS '1' 'p1.vorn_ui'");
    json changes = shown.changes(now);
    ASSERT_TRUE(changes.contains("panels")) << changes;
    const json& sources = changes["panels"][0]["controls"][0];
    EXPECT_EQ(sources["id"], "Sources");
    EXPECT_EQ(sources["ports"], "sources");
    EXPECT_EQ(sources["items"], 16);
    send("TP 'device=12' '1' 'Destinations'");
    changes = shown.changes(now);
    ASSERT_TRUE(changes.contains("controls")) << changes;
    ASSERT_EQ(changes["controls"].size(), 1u);
    EXPECT_EQ(changes["controls"][0]["panel"], "1");
    EXPECT_EQ(changes["controls"][0]["id"], "Destinations");
    EXPECT_EQ(changes["controls"][0]["properties"]["device"], "12");
    EXPECT_FALSE(changes.contains("panels"));
}

TEST_F(ShownState, TheLogIsSentAsItGrowsAndTheSnapshotCarriesTheNewestEntries) {
    shown.snapshot(now);
    // Only notes added since the last call are sent: two, then one. After kShownLogEntries more
    // notes, the snapshot holds exactly that many, beginning at n0, so the older entries are gone.
    report.note("first");
    report.note("second");
    json changes = shown.changes(now);
    ASSERT_EQ(changes["log"].size(), 2u);
    EXPECT_EQ(changes["log"][1]["text"], "second");
    report.note("third");
    changes = shown.changes(now);
    ASSERT_EQ(changes["log"].size(), 1u);
    EXPECT_EQ(changes["log"][0]["text"], "third");
    for (std::size_t i = 0; i < kShownLogEntries; ++i) report.note("n" + std::to_string(i));
    const json state = shown.snapshot(now);
    ASSERT_EQ(state["log"].size(), kShownLogEntries);
    EXPECT_EQ(state["log"][0]["text"], "n0");
}

TEST_F(ShownState, TheStatusChangesWithAProblemAndTheLinesError) {
    shown.snapshot(now);
    // now reads this error, so setting it shows as a status change while clean stays true.
    error = "line 3: unknown action";
    const json changes = shown.changes(now);
    EXPECT_EQ(changes["status"]["error"], "line 3: unknown action");
    EXPECT_EQ(changes["status"]["clean"], true);
}

}  // namespace

// The simulated host, driven through hostCommand as a module drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "reported_link.h"
#include "router_links.h"
#include "session_report.h"
#include "simulated_host.h"
#include "vorn_boundary_words.h"

using namespace vorn_host;

namespace {

// Members are built in declaration order: out before the report that writes to it, and the report
// before the host that reports into it. Each test gets a fresh host for instance 0.
class SimulatedHost : public ::testing::Test {
protected:
    // Returns the host's reply as is; a non-null reply has to be handed back with kHostRelease.
    char* send(const std::string& command) { return host.hostCommand(command.c_str(), kHostPerform); }
    std::ostringstream out;
    session_report report{out, output_mode::quiet};
    simulated_host host{0, {VORN_ROUTER_PANEL_DIR}, report};
};

TEST_F(SimulatedHost, TextGetAllGivesEveryPropertyPutAndEachOneByName) {
    ASSERT_NE(send("PS '1' 'p1.vorn_ui'"), nullptr);
    send("TP 'device=12' '1' 'Sources'");
    send("TP 'index=3' '1' 'Sources'");
    char* all = send("TG '1' 'Sources' 'all'");
    ASSERT_NE(all, nullptr);
    const std::string allText = all;
    // The reply is copied into allText first, because it is not read after it has been released to
    // the host.
    host.hostCommand(all, kHostRelease);
    EXPECT_NE(allText.find("device=12"), std::string::npos) << allText;
    EXPECT_NE(allText.find("index=3"), std::string::npos) << allText;
    char* one = send("TG '1' 'Sources' 'device'");
    ASSERT_NE(one, nullptr);
    EXPECT_STREQ(one, "device=12");
    host.hostCommand(one, kHostRelease);
    char* other = send("TG '1' 'Destinations' 'device'");  // as the panel file sets it
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(other, "device=0");
    host.hostCommand(other, kHostRelease);
    EXPECT_TRUE(report.clean()) << out.str();
}

TEST_F(SimulatedHost, APutWithoutEqualsIsMalformedAndPutsNothing) {
    send("PS '1' 'p1.vorn_ui'");
    // 'colour' has no '=', so it is reported as malformed and the property is never stored.
    send("TP 'colour' '1' 'Sources'");
    EXPECT_FALSE(report.clean());
    EXPECT_NE(out.str().find("malformed"), std::string::npos) << out.str();
    EXPECT_FALSE(host.panels().get("1", "Sources", "colour").has_value());
}

// A show, a get and a list of control ids short of their fields: each is malformed, gets no
// reply, and neither shows a panel nor reads one.
TEST(SimulatedHostCommands, ACommandShortOfItsFieldsIsMalformedAndDoesNothing) {
    for (const char* command : {"TG '1' 'Sources'", "PS '1'", "PS", "XI '1'", "XI"}) {
        std::ostringstream out;
        session_report report{out, output_mode::quiet};
        simulated_host host{0, {VORN_ROUTER_PANEL_DIR}, report};
        // A show command is tried on a host with no panel. Every other command first shows panel
        // 1, so only its missing field can make it malformed.
        const bool show = std::string(command).rfind("PS", 0) == 0;
        if (!show) host.hostCommand("PS '1' 'p1.vorn_ui'", kHostPerform);
        EXPECT_EQ(host.hostCommand(command, kHostPerform), nullptr) << command;
        EXPECT_FALSE(report.clean()) << command;
        EXPECT_NE(out.str().find("malformed"), std::string::npos) << command << ": " << out.str();
        if (show) {
            EXPECT_FALSE(host.panels().get("1", "Sources", "device").has_value()) << command;
        }
    }
}

TEST_F(SimulatedHost, OnlyAControlThePanelFileDoesNotListDrawsAWarning) {
    send("PS '1' 'p1.vorn_ui'");
    send("TP 'device=1' '1' 'Sources'");
    // A control named '500' draws no warning, while 'Nowhere' below does.
    send("TP 'device=1' '1' '500'");
    EXPECT_EQ(out.str().find(kRuleControlNotOnPanel), std::string::npos) << out.str();
    send("TP 'device=1' '1' 'Nowhere'");
    EXPECT_NE(out.str().find(kRuleControlNotOnPanel), std::string::npos) << out.str();
    // The warning is written out but does not make the report unclean.
    EXPECT_TRUE(report.clean());
}

TEST_F(SimulatedHost, APanelFileThatCannotBeReadIsNotedAndShowsNothing) {
    // An unreadable panel file gets no reply; it leaves a note and shows no panel.
    EXPECT_EQ(send("PS '2' 'no_such_panel.vorn_ui'"), nullptr);
    const auto& entries = report.entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const session_report::shown_entry& e) {
        return e.kind == "note" && e.text.find("cannot read panel file no_such_panel.vorn_ui") != std::string::npos;
    }));
    EXPECT_TRUE(host.panels().view().empty());
}

TEST_F(SimulatedHost, ATimerIdMustBeAWholeNumber) {
    // An empty timer id is not a whole number, so the report is no longer clean.
    send("ET ");
    EXPECT_FALSE(report.clean());
}

TEST_F(SimulatedHost, TimerStopEndsOnlyThatTimer) {
    // Timers started directly on the host; stopping 3 leaves 7 running.
    host.startTimer(3);
    host.startTimer(7);
    send("ET 3");
    EXPECT_EQ(host.runningTimers(), (std::set<long>{7}));
}

}  // namespace

TEST(SimulatedHostRouters, ARoutersReportIsShownOnFirstLookWithItsSizeInThePanelsNumbers) {
    router_links routers;
    auto link = std::make_unique<reported_link>();
    // The view uses the wire's numbering from 0: route 2→6 and labels on source 6 and destination
    // 2.
    keepRoute(link->view, 2, 6);
    keepLabel(link->view, port_side::source, 6, "CAM 7");
    keepLabel(link->view, port_side::destination, 2, "MON 3");
    routers.attach(12, std::move(link));
    std::ostringstream out;
    session_report report{out, output_mode::quiet};
    // The host keeps a pointer to routers, which is declared earlier and so outlives it.
    simulated_host host{0, {VORN_ROUTER_PANEL_DIR}, report, &routers};

    // takeRouterReports returns true when it picked up something new from a link.
    ASSERT_TRUE(host.takeRouterReports(0));
    const router_model::reported_router& shown = host.router().reported().at(12);
    EXPECT_EQ(shown.sources, 16);
    EXPECT_EQ(shown.destinations, 8);
    // Shown in the panels' numbering from 1: wire route 2→6 becomes 3→7, and the labels move to
    // source 7 and destination 3.
    EXPECT_EQ(shown.routing, (std::map<long, long>{{3, 7}}));
    EXPECT_EQ(shown.sourceLabels, (std::map<long, std::string>{{7, "CAM 7"}}));
    EXPECT_EQ(shown.destinationLabels, (std::map<long, std::string>{{3, "MON 3"}}));
    // Nothing new on a second look: a link that refreshes nothing changes nothing.
    EXPECT_FALSE(host.takeRouterReports(0));
}

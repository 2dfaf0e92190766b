// The session player: a module's script driven by a session's lines, and what its expectations
// report.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "reported_link.h"
#include "router_links.h"
#include "session.h"
#include "session_player.h"
#include "session_report.h"
#include "vorn_boundary_words.h"

using namespace vorn_host;

namespace {

// A script that stops timer 1, and timers 1 and 2 when timer 2 fires.
class timer_script final : public vorn_native_script {
public:
    // The host is only pointed to, not owned; it must stay valid until the script is deleted,
    // because the destructor still sends it "AS".
    explicit timer_script(vorn_host_command* host) : m_host(host) {}
    ~timer_script() { m_host->hostCommand("AS", kHostPerform); }
    char* callback(void* param, int code) override {
        // Only timer callbacks act. Any other code, such as "code 1 9" in a session, sends
        // nothing.
        if (code != kCodeTimer) return nullptr;
        if (vorn_number_in(param) == 2) m_host->hostCommand("ET 1", kHostPerform);
        // Timer 2 sends "ET 1" and then "ET 2". Every other timer id sends only "ET 1", so timer 3
        // fires without stopping itself.
        m_host->hostCommand(vorn_number_in(param) == 2 ? "ET 2" : "ET 1", kHostPerform);
        return nullptr;
    }

private:
    vorn_host_command* m_host;
};

// The factory that session_player calls to make a script; its text argument is ignored.
vorn_client_callback* timerScript(vorn_host_command* host, const char*) {
    return new timer_script(host);
}

// The read error is ignored and value() is taken directly, so every session text given here must
// parse.
void play(session_player& player, const std::string& sessionText) {
    std::istringstream in(sessionText);
    std::string error;
    const auto actions = readSession(in, "session", error);
    for (const session_action& action : actions.value()) player.play(action);
}

// The failures a session's expectations draw, each once, as "line N: text".
std::vector<std::string> failuresOf(const std::string& sessionText, int instances = 1) {
    std::ostringstream out;
    session_report report(out, output_mode::quiet);
    {
        player_options options;
        options.instances = instances;
        session_player player(timerScript, options, report);
        play(player, sessionText);
        player.finish();
    }
    std::vector<std::string> failures;
    for (const auto& entry : report.entries()) {
        if (entry.kind == "failure") failures.push_back("line " + std::to_string(entry.line) + ": " + entry.text);
    }
    return failures;
}

TEST(SessionPlayer, EachUnmetExpectationIsReportedOnceAtItsLine) {
    // Timer 1 yields "ET 1" and timer 2 yields "ET 1" then "ET 2", matching every expect line, so
    // there are no failures.
    EXPECT_TRUE(failuresOf("timer 1\nexpect ET 1\ntimer 2\nexpect ET 1\nexpect ET 2\n").empty());
    EXPECT_EQ(failuresOf("timer 1\nexpect nothing\ntimer 1\nexpect ET 1\n"),
              (std::vector<std::string>{"line 2: expected nothing, received \"ET 1\""}));
    EXPECT_EQ(failuresOf("timer 2\nexpect ET 1\ntimer 1\nexpect ET 1\n"),
              (std::vector<std::string>{"line 2: received \"ET 2\" after the expected commands"}));
    EXPECT_EQ(failuresOf("timer 1\nexpect ET 1\nexpect ET 2\n"),
              (std::vector<std::string>{"line 3: expected \"ET 2\", received nothing more"}));
    // With two instances, each one runs the script and fails separately, tagged with its instance
    // index.
    EXPECT_EQ(failuresOf("timer 1\nexpect ET 2\n", 2),
              (std::vector<std::string>{"line 2: expected \"ET 2\", received \"ET 1\" (instance 0)",
                                        "line 2: expected \"ET 2\", received \"ET 1\" (instance 1)"}));
}

// A timer event is a timer the host started, which runs until the script stops it; no other
// code starts one.
TEST(SessionPlayer, ATimerEventStartsATimerThatRunsUntilTheScriptStopsIt) {
    std::ostringstream out;
    session_report report(out, output_mode::quiet);
    session_player player(timerScript, player_options(), report);
    // Timer 3 starts and stops timer 1, which is not running, so 3 keeps running. The code lines
    // send nothing, and timer 1 starts and is then stopped by its own "ET 1".
    play(player, "timer 3\ncode 1 9\ncode 6 8\ntimer 1\n");
    EXPECT_EQ(player.host(0).runningTimers(), (std::set<long>{3}));
    // Timer 2 starts, then the script stops 1 and 2, leaving 3 untouched.
    play(player, "timer 2\n");
    EXPECT_EQ(player.host(0).runningTimers(), (std::set<long>{3}));
    player.finish();
}

TEST(SessionPlayer, FinishingTwiceShowsTheEndStateOnce) {
    std::ostringstream out;
    session_report report(out, output_mode::quiet);
    {
        player_options options;
        options.instances = 2;
        session_player player(timerScript, options, report);
        player.finish();
        player.finish();
    }
    const auto entries = report.entries();
    // One state entry per instance: the second finish adds none.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.kind == "state"; }), 2);
    EXPECT_TRUE(report.clean()) << out.str();
}

}  // namespace

namespace {

// A script that routes device 12 on timer 1.
class routing_script final : public vorn_native_script {
public:
    explicit routing_script(vorn_host_command* host) : m_host(host) {}
    ~routing_script() { m_host->hostCommand("AS", kHostPerform); }
    char* callback(void* param, int code) override {
        // Timer 1 is the only event that sends a routing command; timer 2 therefore routes
        // nothing.
        if (code == kCodeTimer && vorn_number_in(param) == 1) m_host->hostCommand("RC 12 7 3 ',' 0", kHostPerform);
        return nullptr;
    }

private:
    vorn_host_command* m_host;
};

vorn_client_callback* routingScript(vorn_host_command* host, const char*) {
    return new routing_script(host);
}

// The notes at the end of a session played with routers linked for `devices`.
std::vector<std::string> endNotes(const std::vector<long>& devices, const std::string& sessionText) {
    router_links routers;
    // Each listed device gets its own reported_link, and these devices are the ones whose untaken
    // routes are noted.
    for (long device : devices) routers.attach(device, std::make_unique<reported_link>());
    std::ostringstream out;
    session_report report(out, output_mode::quiet);
    {
        player_options options;
        options.routers = &routers;
        session_player player(routingScript, options, report);
        play(player, sessionText);
        player.finish();
    }
    std::vector<std::string> notes;
    for (const auto& entry : report.entries()) {
        // rfind at position 0 tests for the "no take" prefix.
        if (entry.kind == "note" && entry.text.rfind("no take", 0) == 0) notes.push_back(entry.text);
    }
    return notes;
}

}  // namespace

TEST(SessionPlayerRouters, ALinkedRouterNoTakeNamedIsSaidAtTheEnd) {
    // Device 7 is linked but only 12 was routed, so the note adds which device the module did
    // route.
    EXPECT_EQ(endNotes({7}, "timer 1\n"),
              (std::vector<std::string>{"no take named device 7, whose router --router links: that router was sent "
                                        "nothing (the module routed device 12)"}));
    // With 7 and 12 linked, 12 is taken and only 7 draws a note.
    EXPECT_EQ(endNotes({7, 12}, "timer 1\n").size(), 1u);
    EXPECT_TRUE(endNotes({12}, "timer 1\n").empty());
    // Timer 2 routes nothing, so 12's note has no mention of a routed device.
    EXPECT_EQ(endNotes({12}, "timer 2\n"),
              (std::vector<std::string>{"no take named device 12, whose router --router links: that router was sent "
                                        "nothing"}));
}

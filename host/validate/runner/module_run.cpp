/*
 * Drives a loaded module for the checks in two ways. playSessionText parses session text into
 * actions and plays them through a session_player on several instances, then returns the report's
 * verdict, its problem text and the commands each instance sent. direct_script instead holds one
 * script object from the factory and calls its callback straight, judging what comes back against
 * the same contract rules. Every call it makes into the module goes through intoModule, which
 * names the call to the crash guard, when there is one, and arms the module allocator only while
 * the module runs.
 */
#include "module_run.h"

#include <sstream>

#include "contract_rules.h"
#include "module_allocator.h"
#include "session.h"
#include "session_player.h"

namespace vorn_host {

// When the text does not parse, the reader's error becomes the problems and no instance is
// created.
played_session playSessionText(const module_setup& setup, const std::string& sessionText, int instances) {
    played_session result;
    std::istringstream in(sessionText);
    std::string error;
    const auto actions = readSession(in, "session", error);
    if (!actions) {
        result.clean = false;
        result.problems = error;
        return result;
    }
    std::ostringstream out;
    session_report report(out, output_mode::quiet, setup.rules);
    {
        player_options options;
        options.path = setup.path;
        options.instances = instances;
        options.panelDirs = setup.panelDirs;
        options.factoryMayFail = setup.factoryMayFail;
        options.crashes = setup.crashes;
        // The player lives in its own block, so it is destroyed before the verdict and problem
        // text are read below.
        session_player player(setup.factory, options, report);
        for (const session_action& action : *actions) player.play(action);
        // finish runs once, after every action has been played.
        player.finish();
    }
    result.clean = report.clean();
    result.problems = out.str();
    // One command list per instance index, from 0 to instances - 1; with zero instances the list
    // stays empty.
    for (int i = 0; i < instances; ++i) result.commands.push_back(report.sentBy(i));
    return result;
}

namespace {

// "callback code 3: WHAT", appended piece by piece (see session_player.cpp's callbackCode).
std::string callbackCall(int code, const std::string& what) {
    std::string text = "callback code ";
    text += std::to_string(code);
    text += ": ";
    text += what;
    return text;
}

}  // namespace

template <typename Call>
auto direct_script::intoModule(const std::string& call, Call run) {
    if (m_crashes) m_crashes->entering("in " + call);
    // The lambda confines the armed allocator scope to the module's own run, so it has ended
    // before left() is called.
    auto result = [&] {
        module_allocator::armed_scope module(true);
        return run();
    }();
    if (m_crashes) m_crashes->left();
    return result;
}

// m_report is built from m_out and m_host from m_report, in the order the members are declared.
// The factory may return null, which leaves created() false and makes call, handBackAnswers and
// remove do nothing.
direct_script::direct_script(const module_setup& setup, const char* path)
    : m_report(m_out, output_mode::quiet, setup.rules), m_host(0, setup.panelDirs, m_report), m_crashes(setup.crashes) {
    m_host.beginAction(0, "create");
    m_script = intoModule("load_vorn_client_script", [&] { return setup.factory(&m_host, path); });
}

direct_script::~direct_script() {
    remove();
}

void direct_script::call(const std::string& what, void* param, int code) {
    if (!m_script) return;
    m_host.beginAction(0, what);
    char* const returned = intoModule(callbackCall(code, what), [&] { return m_script->callback(param, code); });
    if (!returned) return;
    // A non-null return is allowed only for a parameter request; any other code that returns text
    // is a breach.
    if (code != kCodeParameterRequest) {
        m_report.breach(0, 0, kRuleNonNullReturn, what);
        return;
    }
    // The host checks the answer against the question in param; when it is refused, nothing is
    // held to hand back.
    if (!m_host.acceptAnswer(returned, static_cast<const char*>(param))) return;
    if (!m_holdAnswers) handBackAnswers();
}

void direct_script::handBackAnswers() {
    if (!m_script) return;
    for (char* answer : m_host.takeHeldAnswers()) {
        intoModule(callbackCall(kCodeRelease, "hand back an answer"),
                   [&] { return m_script->callback(answer, kCodeRelease); });
    }
}

// Held answers go back to the module before it deletes the script. Nulling m_script makes a second
// remove, or the destructor after a remove, do nothing.
void direct_script::remove() {
    if (!m_script) return;
    handBackAnswers();
    m_host.beginAction(0, "delete");
    intoModule("vorn_delete_script", [&] {
        vorn_delete_script(m_script);
        return true;
    });
    m_script = nullptr;
    m_host.scriptDeleted();
}

// "a\nb" gives "a"; text without a newline is returned whole.
std::string firstLine(const std::string& text) {
    const size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace vorn_host

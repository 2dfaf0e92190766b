/*
 * Plays session actions against one or more instances of a loaded module, each with its own
 * simulated host, and reports what the module sent, answered and broke. The constructor calls the
 * factory for each instance. play closes pending expectations before each action that is not one,
 * performs it on every instance, and keeps what the host received, which the following expect and
 * answer lines check in order. Every module call goes through intoModule, which times it and arms
 * the allocator. finish deletes live scripts, prints router tables and notes unused router links;
 * it runs once, also from the destructor.
 */
#include "session_player.h"
#include "vorn_boundary_words.h"

#include <chrono>
#include <cstdint>
#include <set>
#include <sstream>

#include "contract_rules.h"
#include "module_allocator.h"
#include "event_record.h"

namespace vorn_host {

namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Used both as the call's description and as the callee the crash guard names.
const char kFactory[] = "load_vorn_client_script";
const char kDelete[] = "vorn_delete_script";

// Appended, not added to a literal: GCC 12 for 32-bit Windows takes the literal's copy for an
// overlap, a false -Wrestrict.
std::string callbackCode(int code) {
    std::string text = "callback code ";
    text += std::to_string(code);
    return text;
}

// The words a host's panel sends as an event's command, beside the control's own properties.
const char* const kHostEventWords[] = {"value", "press", "release", "alarm"};

std::string hostEventWords() {
    std::string words;
    // Joins the words with ", ", giving "value, press, release, alarm" for the breach message.
    for (const char* word : kHostEventWords) words += (words.empty() ? "" : ", ") + std::string(word);
    return words;
}

bool isHostEventWord(const std::string& word) {
    for (const char* known : kHostEventWords) {
        if (word == known) return true;
    }
    return false;
}

// An event text's command: up to its first '.' or '=', as the host reads it.
std::string eventWord(const std::string& text) {
    // Text with no '.' or '=' is its own word, and empty text gives an empty word, which
    // checkEvent lets pass.
    return text.substr(0, text.find_first_of(".="));
}

}  // namespace

// A call into the module, to `callee` for the session's `line` (`what`): only allocations made
// while it runs count as the module's, a call over the time limit breaks a rule, and a crash is
// named by the call.
template <typename Call>
auto session_player::intoModule(int index, int line, const std::string& what, const std::string& callee, Call call) {
    const simulated_host& host = *m_instances[static_cast<size_t>(index)].host;
    if (m_crashes) {
        // The report is flushed before the crash guard is told where the call goes, so what was
        // reported so far is out before the module runs.
        m_report.flush();
        m_crashes->entering("in " + callee +
                            (line > 0 ? ", at session line " + std::to_string(line) + ": " + what : "") +
                            (m_instances.size() > 1 ? " (instance " + std::to_string(index) + ")" : ""));
    }
    const auto start = std::chrono::steady_clock::now();
    const auto hostBefore = host.hostTime();
    auto result = [&] {
        // The lambda confines the armed scope to the call itself, so it ends before the crash
        // guard is left and the time is read.
        module_allocator::armed_scope module(true);
        return call();
    }();
    if (m_crashes) m_crashes->left();
    // Time the host spent serving the module is subtracted: a call of 120 ms, 90 of them inside
    // the host, counts as 30 ms.
    const auto moduleTime = std::chrono::steady_clock::now() - start - (host.hostTime() - hostBefore);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(moduleTime);
    // Only more than the limit breaks the rule; a call of exactly slowCallbackMs passes.
    if (took.count() > static_cast<long long>(m_slowCallbackMs)) {
        m_report.breach(index, line, kRuleSlowCallback, what + " took " + std::to_string(took.count()) + " ms");
    }
    return result;
}

session_player::session_player(load_vorn_client_script_fn factory, const player_options& options,
                               session_report& report)
    : m_report(report),
      m_factoryMayFail(options.factoryMayFail),
      m_slowCallbackMs(options.slowCallbackMs),
      m_recorder(options.recorder),
      m_crashes(options.crashes),
      m_routers(options.routers) {
    report.labelInstances(options.instances > 1);
    m_instances.resize(static_cast<size_t>(options.instances));
    for (size_t i = 0; i < m_instances.size(); ++i) {
        instance& in = m_instances[i];
        const int index = static_cast<int>(i);
        in.host = std::make_unique<simulated_host>(index, options.panelDirs, report, options.routers);
        // Creation is action 0, "create", so what the factory sends is kept apart from the first
        // session line.
        in.host->beginAction(0, "create");
        report.hostCalls(index, 0, "load_vorn_client_script(path " + quoted(options.path) + ")");
        in.script =
            intoModule(index, 0, kFactory, kFactory, [&] { return factory(in.host.get(), options.path.c_str()); });
        // With factoryMayFail a null script is allowed, and later actions then skip that instance
        // without a failure.
        if (!in.script && !m_factoryMayFail) report.failure(0, "the factory returned no script");
        // What the factory sent becomes the first sinceAction, so expect lines before any action
        // check it; the recorder hears only instance 0.
        in.sinceAction = in.host->takeReceived();
        if (m_recorder && index == 0) m_recorder->created(in.sinceAction);
    }
}

session_player::~session_player() {
    finish();
}

void session_player::play(const session_action& action) {
    // Expect lines of the previous action are closed before a new action runs, so unmatched
    // commands are reported at the last expect line; expectation lines do not close anything.
    if (!action.isExpectation()) closeExpectations();
    for (size_t i = 0; i < m_instances.size(); ++i) {
        instance& in = m_instances[i];
        const int index = static_cast<int>(i);
        if (action.isExpectation()) {
            check(index, in, action);
            continue;
        }
        if (!in.script) {
            if (!m_factoryMayFail) m_report.failure(action.line, "no script to act on: it was deleted");
            continue;
        }
        in.host->beginAction(action.line, action.source);
        m_report.hostCalls(index, action.line, action.source);
        perform(index, in, action);
        in.sinceAction = in.host->takeReceived();
        // The next expect line compares with the first command this action caused.
        in.expectedSoFar = 0;
        if (m_recorder && index == 0) m_recorder->played(action, in.sinceAction, in.lastAnswer);
    }
}

void session_player::perform(int index, instance& in, const session_action& action) {
    char* returned = nullptr;
    switch (action.kind) {
    case action_kind::event: {
        checkEvent(index, in, action);
        event_record event(action.panel, action.control, action.text);
        returned = intoModule(index, action.line, action.source, callbackCode(kCodeControlEvent),
                              [&] { return in.script->callback(event.record(), kCodeControlEvent); });
        break;
    }
    case action_kind::request:
        request(index, in, action);
        return;
    case action_kind::code:
        // The host is told of the timer before the module is called with its code.
        if (action.code == kCodeTimer) in.host->startTimer(action.number);
        returned = intoModule(index, action.line, action.source, callbackCode(action.code),
                              [&] { return in.script->callback(vorn_param_carrying(action.number), action.code); });
        break;
    case action_kind::show: {
        std::ostringstream state;
        in.host->printState(state);
        m_report.hostState(state.str());
        return;
    }
    case action_kind::remove:
        deleteScript(index, in, action.line);
        return;
    default:
        return;
    }
    // Request, show and delete return earlier, so only event and code callbacks are held to
    // returning null.
    if (returned) m_report.breach(index, action.line, kRuleNonNullReturn, action.source);
}

// What no operator's panel could send is said at its line; the event is played all the same.
void session_player::checkEvent(int index, const instance& in, const session_action& action) {
    const panel_model& panels = in.host->panels();
    if (!panels.lists(action.panel, action.control)) {
        m_report.breach(
            index, action.line, kRuleEventControlNotOnPanel,
            action.source + ": no shown panel " + action.panel + " lists a control " + quoted(action.control));
        return;
    }
    const std::string word = eventWord(action.text);
    // An empty word, one of the host's event words, or a property the panel has for that control
    // passes; anything else is reported.
    if (word.empty() || isHostEventWord(word) || panels.get(action.panel, action.control, word)) return;
    m_report.breach(index, action.line, kRuleUnknownEventWord,
                    action.source + ": " + quoted(word) + " is no event the host sends (" + hostEventWords() +
                        ") nor a property of " + action.control);
}

void session_player::request(int index, instance& in, const session_action& action) {
    // The module gets a null-terminated copy; an answer that is this very buffer is passed to the
    // host but leaves lastAnswer null for answer lines.
    std::vector<char> hostText(action.text.begin(), action.text.end());
    hostText.push_back('\0');
    char* answer = intoModule(index, action.line, action.source, callbackCode(kCodeParameterRequest),
                              [&] { return in.script->callback(hostText.data(), kCodeParameterRequest); });
    m_report.moduleAnswers(index, answer);
    // Reset before each request, so an answer line never sees an earlier request's answer.
    in.lastAnswer.reset();
    if (!answer) return;
    if (answer != hostText.data()) in.lastAnswer = std::string(answer);
    in.host->acceptAnswer(answer, hostText.data());
}

// Hands back every answer still held, deletes the script, and checks how it left.
void session_player::deleteScript(int index, instance& in, int line) {
    // Each answer the host still holds goes back to the module with the release code, as its own
    // timed call, before the script is deleted.
    for (char* answer : in.host->takeHeldAnswers()) {
        intoModule(index, line, "hand back an answer", callbackCode(kCodeRelease),
                   [&] { return in.script->callback(answer, kCodeRelease); });
    }
    intoModule(index, line, "delete", kDelete, [&] {
        vorn_delete_script(in.script);
        return true;
    });
    // Nulled so that later actions report the deletion and finish skips this instance.
    in.script = nullptr;
    in.host->scriptDeleted();
}

void session_player::check(int index, instance& in, const session_action& expectation) {
    const std::string who = m_instances.size() > 1 ? " (instance " + std::to_string(index) + ")" : "";
    switch (expectation.kind) {
    case action_kind::expect: {
        m_lastExpectLine = expectation.line;
        // Each expect line takes the next command in order: the third expect after an action
        // compares with the third command received.
        const size_t position = in.expectedSoFar++;
        if (position >= in.sinceAction.size()) {
            m_report.failure(expectation.line,
                             "expected " + quoted(expectation.text) + ", received nothing more" + who);
        } else if (in.sinceAction[position] != expectation.text) {
            m_report.failure(expectation.line, "expected " + quoted(expectation.text) + ", received " +
                                                   quoted(in.sinceAction[position]) + who);
        }
        break;
    }
    case action_kind::expectNothing:
        m_lastExpectLine = expectation.line;
        // Marks every command as consumed, so closeExpectations does not report them a second
        // time.
        in.expectedSoFar = in.sinceAction.size();
        for (const std::string& received : in.sinceAction) {
            m_report.failure(expectation.line, "expected nothing, received " + quoted(received) + who);
        }
        break;
    case action_kind::answer:
        // A null lastAnswer differs from any text, so it fails here and is printed as null.
        if (in.lastAnswer != expectation.text) {
            m_report.failure(expectation.line, "expected answer " + quoted(expectation.text) + ", received " +
                                                   (in.lastAnswer ? quoted(*in.lastAnswer) : std::string("null")) +
                                                   who);
        }
        break;
    case action_kind::answerNull:
        if (in.lastAnswer) {
            m_report.failure(expectation.line, "expected answer null, received " + quoted(*in.lastAnswer) + who);
        }
        break;
    default:
        break;
    }
}

// Commands that came after the last expect line of an action were not expected.
void session_player::closeExpectations() {
    // An action without expect lines has nothing to close; its commands go unchecked.
    if (!m_lastExpectLine) return;
    for (size_t i = 0; i < m_instances.size(); ++i) {
        instance& in = m_instances[i];
        const std::string who = m_instances.size() > 1 ? " (instance " + std::to_string(i) + ")" : "";
        for (size_t k = in.expectedSoFar; k < in.sinceAction.size(); ++k) {
            m_report.failure(m_lastExpectLine,
                             "received " + quoted(in.sinceAction[k]) + " after the expected commands" + who);
        }
        in.expectedSoFar = in.sinceAction.size();
    }
    m_lastExpectLine = 0;
}

bool session_player::takeRouterReports(unsigned waitMs) {
    bool changed = false;
    // changed stands right of ||, so every instance is asked even after one reports a change.
    for (instance& in : m_instances) changed = in.host->takeRouterReports(waitMs) || changed;
    return changed;
}

long long session_player::msUntilRouterAttempt() const {
    // -1 with no instances; otherwise only the first instance's links are asked.
    return m_instances.empty() ? -1 : m_instances.front().host->msUntilRouterAttempt();
}

std::vector<vorn_tcp*> session_player::routerConnections() const {
    return m_instances.empty() ? std::vector<vorn_tcp*>{} : m_instances.front().host->routerConnections();
}

void session_player::finish() {
    // Guarded, so the destructor after an explicit finish does nothing twice.
    if (m_finished) return;
    m_finished = true;
    closeExpectations();
    for (size_t i = 0; i < m_instances.size(); ++i) {
        instance& in = m_instances[i];
        if (!in.script) continue;
        in.host->beginAction(0, "end of session");
        m_report.hostCalls(static_cast<int>(i), 0, "end of session: delete");
        deleteScript(static_cast<int>(i), in, 0);
        // Commands sent during the final delete are taken and dropped, as no expect line can
        // follow.
        in.host->takeReceived();
    }
    for (const instance& in : m_instances) {
        std::ostringstream table;
        in.host->router().print(table);
        m_report.hostState(table.str());
    }
    sayUnroutedLinks();
}

// A router linked for a device that no take named got nothing: said at the end, with the
// devices the module did route, since the likely cause is a device number that differs.
void session_player::sayUnroutedLinks() {
    if (!m_routers) return;
    std::set<long> routed;
    for (const instance& in : m_instances)
        routed.insert(in.host->devicesTaken().begin(), in.host->devicesTaken().end());
    std::string others;
    for (long device : routed) others += (others.empty() ? "" : ", ") + std::to_string(device);
    // Each linked device outside that set gets a note: a link for device 2 while the module took 1
    // and 3 reads "(the module routed device 1, 3)".
    for (const auto& [device, link] : m_routers->all()) {
        if (routed.count(device)) continue;
        m_report.note("no take named device " + std::to_string(device) + ", whose router --router links: that router " +
                      "was sent nothing" + (others.empty() ? "" : " (the module routed device " + others + ")"));
    }
}

}  // namespace vorn_host

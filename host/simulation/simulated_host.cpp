/*
 * Carries out the command lines a script module passes through hostCommand. perform screens each
 * line and performSplit looks its word up in kCommands, whose handler acts on the panel model,
 * router model or timer set. Replies go out and come back through the ownership ledger. Every line
 * is kept for takeReceived and reported with its reply, and every breach carries the session line
 * and action set by beginAction. An RC for a device linked to a real router goes to that router,
 * and the router model then shows what the router reported.
 */
#include "simulated_host.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "contract_rules.h"
#include "link_backoff.h"
#include "module_allocator.h"
#include "router_wire.h"
#include "whole_number.h"

namespace vorn_host {

namespace {

bool isOneLine(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos;
}

bool quotesBalance(const std::string& text) {
    // An odd count of quote characters means some quoted field never closes.
    return std::count(text.begin(), text.end(), '\'') % 2 == 0;
}

// A quoted field opens after a blank and closes before a blank or the line's end: a quote
// inside a field that is followed by anything else is an apostrophe of the field's text, which
// the host reads as the field's end. The line with every such apostrophe left out.
std::string withoutApostrophesInFields(const std::string& line) {
    std::string kept;
    bool inField = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const bool quote = line[i] == '\'';
        // A quote at the end of the line or before a blank may close a field; any other quote
        // inside a field is dropped.
        const bool closes = i + 1 == line.size() || line[i + 1] == ' ';
        if (quote && inField && !closes) continue;
        // For example, "TP 'a'b' 'p'" keeps its first quote (opening), drops the one before b, and
        // keeps the one before the blank (closing), giving "TP 'ab' 'p'".
        if (quote) inField = !inField;
        kept += line[i];
    }
    return kept;
}

bool fieldHoldsApostrophe(const std::string& line) {
    // Any dropped character means some field held an apostrophe.
    return withoutApostrophesInFields(line).size() != line.size();
}

}  // namespace

simulated_host::simulated_host(int instance, std::vector<std::string> panelDirs, session_report& report,
                               const router_links* routers)
    : m_instance(instance),
      m_panelDirs(std::move(panelDirs)),
      m_report(report),
      m_routers(routers),
      m_ledger([this](const char* rule, const std::string& detail) { breach(rule, detail); }) {}

simulated_host::~simulated_host() = default;

void simulated_host::hostReserved() {
    breach(kRuleUnknownHostCode, "the host's first operation is not for script modules");
}

char* simulated_host::hostCommand(const char* text, int code) {
    module_allocator::armed_scope hostSide(false);
    const auto start = std::chrono::steady_clock::now();
    // The destructor adds the elapsed time to m_hostTime on every return path below, early ones
    // included.
    struct time_kept {
        std::chrono::steady_clock::duration& total;
        std::chrono::steady_clock::time_point start;
        ~time_kept() { total += std::chrono::steady_clock::now() - start; }
    } kept{m_hostTime, start};
    // A release is handled before the null-text check, and it gives no reply.
    if (code == kHostRelease) {
        takeBack(text);
        return nullptr;
    }
    if (code != kHostPerform) {
        breach(kRuleUnknownHostCode, "hostCommand code " + std::to_string(code));
        return nullptr;
    }
    if (!text) {
        breach(kRuleMalformedCommand, "null command text");
        return nullptr;
    }
    return perform(text);
}

char* simulated_host::perform(const std::string& line) {
    m_received.push_back(line);
    // A line the ledger refuses is still reported, with no reply, and no further checks are made
    // on it.
    if (!m_ledger.acceptCommand(line, line == kHostDetachCommand.word)) {
        m_report.moduleSends(m_instance, line, nullptr);
        return nullptr;
    }
    if (!isOneLine(line)) {
        m_report.moduleSends(m_instance, line, nullptr);
        breach(kRuleNotOneLine, line);
        return nullptr;
    }
    // This check comes before splitting, so a line with an apostrophe in a field is never
    // performed, though its control is still checked.
    if (fieldHoldsApostrophe(line)) {
        m_report.moduleSends(m_instance, line, nullptr);
        breach(kRuleFieldContainsApostrophe, line);
        checkPastApostrophes(line);
        return nullptr;
    }
    const std::optional<command_text> command = splitCommandText(line);
    // Both a line that cannot be split and one with an odd quote count breach the same rule.
    if (!command || !quotesBalance(line)) {
        m_report.moduleSends(m_instance, line, nullptr);
        breach(kRuleUnbalancedQuotes, line);
        return nullptr;
    }
    return performSplit(*command, line);
}

// The host's grammar: each command's word, the shape of its fields, and its work.
// One command a line.
// clang-format off
const simulated_host::command_entry simulated_host::kCommands[] = {
    {kPanelShowCommand, &simulated_host::panelShow},
    {kTextPutCommand, &simulated_host::textPut},
    {kRouterConnectCommand, &simulated_host::routerConnect},
    {kTimerStopCommand, &simulated_host::timerStop},
    {kHostDetachCommand, &simulated_host::hostDetach},
    {kTextGetCommand, &simulated_host::textGet},
    {kControlIdListCommand, &simulated_host::controlIdList},
};
// clang-format on

char* simulated_host::performSplit(const command_text& command, const std::string& line) {
    for (const command_entry& entry : kCommands) {
        if (command.word != entry.command.word) continue;
        // The base shape is tried first; the shape with an extra field is tried only when the
        // command has one.
        fields_of fields = command.fieldsShaped(entry.command.fields);
        if (!fields && entry.command.fieldsWithExtra) fields = command.fieldsShaped(entry.command.fieldsWithExtra);
        // The handler runs even when the fields have no known shape, so each handler decides what
        // well formed means.
        const command_outcome outcome = (this->*entry.perform)(fields, line);
        m_report.moduleSends(m_instance, line, outcome.reply);
        // A malformed command still returns whatever reply its handler gave.
        if (!outcome.wellFormed) breach(kRuleMalformedCommand, line);
        return outcome.reply;
    }
    m_report.moduleSends(m_instance, line, nullptr);
    breach(kRuleUnknownCommand, line);
    return nullptr;
}

simulated_host::command_outcome simulated_host::panelShow(const fields_of& fields, const std::string&) {
    if (!fields) return {false, nullptr};
    return {true, showPanel(*fields)};
}

// "TP 'property=value' 'panel' 'control'".
simulated_host::command_outcome simulated_host::textPut(const fields_of& fields, const std::string& line) {
    // The value is split at the first '=', so "text=a=b" puts property "text" to "a=b".
    if (!fields || (*fields)[0].find('=') == std::string::npos) return {false, nullptr};
    const std::string& setting = (*fields)[0];
    const size_t equals = setting.find('=');
    // A control missing from the panel is reported, but the put still happens.
    checkOnPanel((*fields)[1], (*fields)[2], line);
    m_panels.put((*fields)[1], (*fields)[2], setting.substr(0, equals), setting.substr(equals + 1));
    return {true, nullptr};
}

// "RC device source destination ',extra' flag".
simulated_host::command_outcome simulated_host::routerConnect(const fields_of& fields, const std::string& line) {
    const auto device = fields ? wholeNumber((*fields)[0]) : std::nullopt;
    const auto source = fields ? wholeNumber((*fields)[1]) : std::nullopt;
    const auto destination = fields ? wholeNumber((*fields)[2]) : std::nullopt;
    // For example, "RC 2 5 9 ,x 1" is well formed: three whole numbers, an extra starting with a
    // comma, and a flag of 0 or 1.
    const bool wellFormed = device && source && destination && (*fields)[3].rfind(",", 0) == 0 &&
                            ((*fields)[4] == "0" || (*fields)[4] == "1");
    if (wellFormed) connectRoute(*device, *source, *destination, line);
    return {wellFormed, nullptr};
}

simulated_host::command_outcome simulated_host::timerStop(const fields_of& fields, const std::string&) {
    const auto id = fields ? wholeNumber((*fields)[0]) : std::nullopt;
    // An id that is not running is simply ignored; only an id that is not a whole number makes the
    // command malformed.
    if (id) m_runningTimers.erase(*id);
    return {id.has_value(), nullptr};
}

// "AS" ends the script's commands, with fields or without.
simulated_host::command_outcome simulated_host::hostDetach(const fields_of& fields, const std::string&) {
    // Detaching happens before the shape is judged, so "AS" with odd fields still ends the
    // script's commands.
    m_ledger.detach();
    return {fields.has_value(), nullptr};
}

simulated_host::command_outcome simulated_host::textGet(const fields_of& fields, const std::string& line) {
    if (!fields) return {false, nullptr};
    checkOnPanel((*fields)[0], (*fields)[1], line);
    // An absent value gives a null reply, and the ledger is not involved.
    return {true, giveReply(m_panels.get((*fields)[0], (*fields)[1], (*fields)[2]), line)};
}

simulated_host::command_outcome simulated_host::controlIdList(const fields_of& fields, const std::string& line) {
    if (!fields) return {false, nullptr};
    return {true, giveReply(m_panels.controlIds((*fields)[0], (*fields)[1]), line)};
}

char* simulated_host::showPanel(const std::vector<std::string>& fields) {
    std::string error;
    // A failed show is only noted; it is not a breach, and the reply is null.
    if (!m_panels.show(fields[0], resolvePanelFile(fields[1]), error)) {
        m_report.note(error);
        return nullptr;
    }
    // Every success returns this same buffer, and takeBack passes it to the ledger so it can be
    // told apart from replies the ledger gave.
    return const_cast<char*>(m_panelShown.c_str());
}

std::string simulated_host::resolvePanelFile(const std::string& file) const {
    // Empty and absolute names are used as given. Relative names are tried in each directory in
    // order, and the first file that opens wins. If none opens, the bare name is returned and show
    // reports its own error.
    if (file.empty() || file[0] == '/') return file;
    for (const std::string& dir : m_panelDirs) {
        const std::string candidate = dir + "/" + file;
        if (std::ifstream(candidate)) return candidate;
    }
    return file;
}

char* simulated_host::giveReply(const std::optional<std::string>& reply, const std::string& command) {
    return reply ? m_ledger.giveReply(*reply, command) : nullptr;
}

void simulated_host::takeBack(const char* reply) {
    if (m_ledger.takeBack(reply, m_panelShown.c_str())) m_report.moduleHandsBack(m_instance, reply);
}

void simulated_host::beginAction(int line, const std::string& action) {
    m_line = line;
    m_action = action;
}

std::vector<std::string> simulated_host::takeReceived() {
    std::vector<std::string> received;
    // The swap leaves m_received empty for the next call.
    received.swap(m_received);
    return received;
}

bool simulated_host::acceptAnswer(const char* answer, const char* requestText) {
    return m_ledger.acceptAnswer(answer, requestText);
}

std::vector<char*> simulated_host::takeHeldAnswers() {
    return m_ledger.takeHeldAnswers();
}

void simulated_host::scriptDeleted() {
    m_ledger.scriptDeleted();
}

void simulated_host::printState(std::ostream& out) const {
    m_panels.print(out);
    m_router.print(out);
    m_router.printPorts(out);
    out << "timers running:";
    if (m_runningTimers.empty()) out << " none";
    for (long id : m_runningTimers) out << " " << id;
    out << "\n";
}

void simulated_host::connectRoute(long device, long source, long destination, const std::string& line) {
    // The device is recorded before any check, so a route that is rejected still counts as taken.
    m_devicesTaken.insert(device);
    router_link* link = m_routers ? m_routers->linkFor(device) : nullptr;
    if (!link) {
        m_router.connect(device, source, destination);
        return;
    }
    // A number outside the router's input or output count yields no wire number, which is reported
    // as out of range.
    const std::optional<int> wireSource = toWire(source, link->inputs());
    const std::optional<int> wireDestination = toWire(destination, link->outputs());
    if (!wireSource || !wireDestination) {
        breach(kRuleRouteOutOfRange, line + " (the router has " + std::to_string(link->inputs()) + " inputs and " +
                                         std::to_string(link->outputs()) + " outputs)");
        return;
    }
    // route takes the destination first.
    switch (link->route(*wireDestination, *wireSource)) {
    case router_link::route_result::confirmed:
        break;
    case router_link::route_result::nak:
        breach(kRuleRouterNak, line);
        break;
    case router_link::route_result::locked:
        breach(kRuleRouterLocked, line + " (" + link->lastProblem() + ")");
        break;
    case router_link::route_result::unconfirmed:
        breach(kRuleRouteUnconfirmed, line);
        break;
    case router_link::route_result::no_ack:
        breach(kRuleRouterNoAck, line);
        break;
    case router_link::route_result::lost:
        breach(kRuleRouterConnectionLost, line + " (" + link->lastProblem() + ")");
        break;
    case router_link::route_result::reply_too_long:
        breach(kRuleRouterReplyTooLong, line + " (" + link->lastProblem() + ")");
        break;
    case router_link::route_result::refused:
        breach(kRuleRouterNak, line + " (" + link->lastProblem() + ")");
        break;
    }
    // This runs after every outcome, failures included, so the model always shows the router's
    // actual state.
    showReported(device, *link);
}

void simulated_host::showReported(long device, const router_link& link) {
    m_router.report(device, link.inputs(), link.outputs(), link.reported(), link.up(), link.lastProblem());
}

bool simulated_host::takeRouterReports(unsigned waitMs) {
    if (!m_routers) return false;
    module_allocator::armed_scope hostSide(false);
    bool changed = false;
    for (const auto& [device, link] : m_routers->all()) {
        // Every link is refreshed, even when an earlier link already brought changes.
        const bool news = link->refresh(waitMs);
        // The first look shows what the router reported on connecting.
        const auto shown = m_router.reported().find(device);
        const bool firstLook = shown == m_router.reported().end();
        // On a first look wasUp is false, but no link change is announced for it.
        const bool wasUp = !firstLook && shown->second.up;
        const bool up = link->up();
        // A report is shown when the router sent something, when the device has never been shown,
        // or when its link went up or down.
        if (news || firstLook || up != wasUp) {
            showReported(device, *link);
            changed = true;
        }
        // Only a change after the first look is announced, so a link's initial state is never
        // reported as news.
        if (!firstLook && up != wasUp) tellLink(device, *link, up);
    }
    return changed;
}

// One line when a link is lost while nobody takes, and one when it is back.
void simulated_host::tellLink(long device, const router_link& link, bool up) {
    const std::string router = "the router of device " + std::to_string(device);
    // The wait limit is shown in whole seconds.
    const auto longest = std::chrono::duration_cast<std::chrono::seconds>(link_backoff::kLongestWait).count();
    m_report.note(up ? router + " is back; its routing was read again"
                     : router + " is lost: " + link.lastProblem() + "; it is tried again in the background, at most " +
                           std::to_string(longest) + " s apart");
}

std::vector<vorn_tcp*> simulated_host::routerConnections() const {
    return m_routers ? m_routers->openConnections() : std::vector<vorn_tcp*>{};
}

// A line whose field holds an apostrophe is not performed, but the control it names, read as if
// its apostrophes were text, is checked all the same: what else is wrong with it is still said.
void simulated_host::checkPastApostrophes(const std::string& line) {
    // The line is split with its field apostrophes removed, so its fields fall where the author
    // meant them.
    const std::optional<command_text> command = splitCommandText(withoutApostrophesInFields(line));
    if (!command) return;
    if (command->word == kTextPutCommand.word) {
        if (const fields_of fields = command->fieldsShaped(kTextPutCommand.fields)) {
            checkOnPanel((*fields)[1], (*fields)[2], line);
        }
    } else if (command->word == kTextGetCommand.word) {
        if (const fields_of fields = command->fieldsShaped(kTextGetCommand.fields)) {
            checkOnPanel((*fields)[0], (*fields)[1], line);
        }
    }
}

void simulated_host::checkOnPanel(const std::string& panel, const std::string& control, const std::string& line) {
    // lists comes from the panel model and decides whether the control belongs to the panel.
    if (!m_panels.lists(panel, control)) breach(kRuleControlNotOnPanel, line);
}

void simulated_host::breach(const char* rule, const std::string& detail) {
    // With no action set, the detail stands alone; otherwise it is prefixed with "action: ".
    m_report.breach(m_instance, m_line, rule, m_action.empty() ? detail : m_action + ": " + detail);
}

}  // namespace vorn_host

/*
 * Records each event of a session as an entry, kept in order in memory, and can also write it at
 * once in a form for people, with control characters escaped so each entry stays on one line. Most
 * recorders build one entry and pass it to add; breach may build none. add counts problems,
 * decides from the mode whether to print, and stores the entry. sentBy and entries read the stored
 * list afterwards, and finish writes the whole list as one JSON document when the mode is json.
 * The rule settings give each rule a severity, which decides whether a breach counts as a problem,
 * becomes a warning or is dropped.
 */
#include "session_report.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace vorn_host {

namespace {

// Control characters shown as escapes, so that every entry stays on one line.
std::string visible(const std::string& text) {
    // Builds a new string. A tab becomes the four characters \x09 and a newline becomes the two
    // characters \n. Bytes 0x80 and above pass through unchanged, so UTF-8 text stays readable.
    std::string out;
    // Iterating as unsigned char keeps bytes above 0x7f from comparing as negative values, which
    // would get them escaped.
    for (unsigned char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            // Eight bytes hold the four characters of an escape plus the terminator, with room to
            // spare.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

const char* session_report::kindName(entry_kind kind) {
    switch (kind) {
    case entry_kind::host:
        return "host";
    case entry_kind::module:
        return "module";
    case entry_kind::handback:
        return "handback";
    case entry_kind::answer:
        return "answer";
    case entry_kind::state:
        return "state";
    case entry_kind::note:
        return "note";
    case entry_kind::breach:
        return "breach";
    case entry_kind::warning:
        return "warning";
    // The only kind not listed above is failure, so it falls here.
    default:
        return "failure";
    }
}

// Only breaches of error rules and failed expectations raise m_problems and so make clean() false.
// Warnings never count.
bool session_report::isProblem(entry_kind kind) {
    return kind == entry_kind::breach || kind == entry_kind::failure;
}

void session_report::hostCalls(int instance, int line, const std::string& description) {
    add({entry_kind::host, instance, line, description, "", false});
}

void session_report::moduleSends(int instance, const std::string& command, const char* reply) {
    // A null reply is stored as an empty detail with hasDetail false. Printing and JSON can then
    // tell "no reply" apart from an empty reply.
    add({entry_kind::module, instance, 0, command, reply ? reply : "", reply != nullptr});
}

void session_report::moduleHandsBack(int instance, const std::string& reply) {
    add({entry_kind::handback, instance, 0, reply, "", false});
}

void session_report::moduleAnswers(int instance, const char* answer) {
    // A null answer is kept as empty text with hasDetail false. entries() and printForPeople show
    // it as "null".
    add({entry_kind::answer, instance, 0, answer ? answer : "", "", answer != nullptr});
}

void session_report::hostState(const std::string& text) {
    add({entry_kind::state, 0, 0, text, "", false});
}

void session_report::note(const std::string& text) {
    add({entry_kind::note, 0, 0, text, "", false});
}

void session_report::breach(int instance, int line, const std::string& rule, const std::string& detail) {
    // An ignore severity records nothing. An error severity records a breach, which counts as a
    // problem. Any other severity records a warning. Either entry carries hasDetail true.
    const rule_severity severity = m_rules.of(rule);
    if (severity == rule_severity::ignore) return;
    add({severity == rule_severity::error ? entry_kind::breach : entry_kind::warning, instance, line, rule, detail,
         true});
}

void session_report::failure(int line, const std::string& message) {
    add({entry_kind::failure, 0, line, message, "", false});
}

void session_report::add(entry e) {
    // Problems are counted in every mode, so clean() gives the same answer in quiet and json
    // modes.
    if (isProblem(e.kind)) ++m_problems;
    // People mode prints every entry. Quiet mode prints only breaches, failures and warnings. Json
    // mode prints nothing here and leaves everything to finish.
    const bool shown = m_mode == output_mode::people ||
                       (m_mode == output_mode::quiet && (isProblem(e.kind) || e.kind == entry_kind::warning));
    if (shown) printForPeople(e);
    // Every entry is stored after the printing step, in every mode, so sentBy, entries and
    // entryCount see all of them.
    m_entries.push_back(std::move(e));
}

// Returns only module entries of the given instance, in recorded order. Host calls, handbacks and
// answers are left out.
std::vector<std::string> session_report::sentBy(int instance) const {
    std::vector<std::string> sent;
    for (const entry& e : m_entries) {
        if (e.kind == entry_kind::module && e.instance == instance) sent.push_back(e.text);
    }
    return sent;
}

// Starting at `first` lets a view fetch only the entries added since it last asked, using
// entryCount as its next start. A `first` at or past the end yields an empty list.
std::vector<session_report::shown_entry> session_report::entries(std::size_t first) const {
    std::vector<shown_entry> shown;
    for (std::size_t i = first; i < m_entries.size(); ++i) {
        const entry& e = m_entries[i];
        // A null answer shows as the text "null" rather than as an empty string.
        const bool nullAnswer = e.kind == entry_kind::answer && !e.hasDetail;
        shown.push_back({kindName(e.kind), e.instance, e.line, nullAnswer ? "null" : e.text, e.detail});
    }
    return shown;
}

void session_report::printForPeople(const entry& e) {
    // State and failure lines belong to no instance, so they never get a label.
    if (m_labelInstances && e.kind != entry_kind::state && e.kind != entry_kind::failure) {
        m_out << "[" << e.instance << "] ";
    }
    switch (e.kind) {
    case entry_kind::host:
        m_out << "host   > ";
        if (e.line) m_out << "line " << e.line << ": ";
        m_out << visible(e.text) << "\n";
        break;
    case entry_kind::module:
        m_out << "module > " << visible(e.text);
        if (e.hasDetail) m_out << "    (reply: " << visible(e.detail) << ")";
        m_out << "\n";
        break;
    case entry_kind::handback:
        m_out << "module < hands back reply " << visible(e.text) << "\n";
        break;
    case entry_kind::answer:
        m_out << "host   < answer: " << (e.hasDetail ? visible(e.text) : "null") << "\n";
        break;
    case entry_kind::state:
        // State text is written as given: no escaping and no trailing newline. It may therefore
        // span several lines and must carry its own newline.
        m_out << e.text;
        break;
    case entry_kind::note:
        m_out << "note: " << visible(e.text) << "\n";
        break;
    case entry_kind::breach:
    case entry_kind::warning:
        m_out << (e.kind == entry_kind::breach ? "BREACH " : "WARNING ") << e.text;
        if (e.line) m_out << " at line " << e.line;
        m_out << ": " << visible(e.detail) << "\n";
        break;
    case entry_kind::failure:
        m_out << "FAILED line " << e.line << ": " << visible(e.text) << "\n";
        break;
    }
}

void session_report::finish() {
    // Only json mode writes anything here. The other modes have already printed as entries came
    // in.
    if (m_mode != output_mode::json) return;
    using json = nlohmann::ordered_json;
    json exchange = json::array(), breaches = json::array(), warnings = json::array(), failures = json::array();
    for (const entry& e : m_entries) {
        // ordered_json keeps keys in insertion order, so each item reads kind, instance, line,
        // text as written.
        json item = {{"kind", kindName(e.kind)}, {"instance", e.instance}, {"line", e.line}, {"text", e.text}};
        if (e.kind == entry_kind::module && e.hasDetail) item["reply"] = e.detail;
        if (e.kind == entry_kind::answer && !e.hasDetail) item["null"] = true;
        if (e.kind == entry_kind::breach || e.kind == entry_kind::warning) item["detail"] = e.detail;
        exchange.push_back(item);
        // This record is built for every entry, but only breaches and warnings keep it.
        const json rule = {{"rule", e.text}, {"instance", e.instance}, {"line", e.line}, {"detail", e.detail}};
        if (e.kind == entry_kind::breach) breaches.push_back(rule);
        if (e.kind == entry_kind::warning) warnings.push_back(rule);
        if (e.kind == entry_kind::failure) failures.push_back({{"line", e.line}, {"message", e.text}});
    }
    const json document = {{"clean", clean()},
                           {"exchange", exchange},
                           {"breaches", breaches},
                           {"warnings", warnings},
                           {"failures", failures}};
    // Indents by two spaces and leaves non-ASCII characters unescaped. Invalid UTF-8 is replaced
    // rather than thrown on, since module texts may hold any bytes.
    m_out << document.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

}  // namespace vorn_host

/*
 * Records a session as it is played and rebuilds its lines. The creation's commands become expect
 * lines, and each played action is stored with the lines for what the module did. With
 * writeAsPlayed set, lines are written and flushed to the stream as they arrive. updated() puts
 * these lines into the original file in place of its old expectations. lineDiff compares two
 * versions of the lines.
 */
#include "session_recorder.h"

#include <algorithm>

#include "session_words.h"

namespace vorn_host {

namespace {

const std::string kExpect = session_words::kExpect + std::string(" ");
const std::string kExpectNothing = kExpect + session_words::kNothing;
const std::string kAnswer = session_words::kAnswer + std::string(" ");
const std::string kAnswerNull = kAnswer + session_words::kNull;

// True only when the line parses to an action that is an expectation; comments and blank lines
// parse to no action and give false.
bool isExpectation(const std::string& line, int number) {
    const parsed_line parsed = parseSessionLine(line, number);
    return parsed.action && parsed.action->isExpectation();
}

}  // namespace

// A later call replaces the stored creation lines, but they reach the stream only when neither a
// creation nor an action has been written yet.
void session_recorder::created(const std::vector<std::string>& sent) {
    m_created.clear();
    for (const std::string& command : sent) m_created.push_back(kExpect + command);
    if (m_createdWritten) return;
    m_createdWritten = true;
    write(m_created);
}

// Setting the flag here means a creation recorded after any action is never written after that
// action in the stream.
void session_recorder::played(const session_action& action, const std::vector<std::string>& sent,
                              const std::optional<std::string>& answer) {
    m_played.emplace_back(action, outcomeLines(action, sent, answer));
    m_createdWritten = true;
    write({action.source});
    write(m_played.back().second);
}

void session_recorder::write(const std::vector<std::string>& lines) {
    if (!m_out) return;
    for (const std::string& line : lines) *m_out << line << '\n';
    m_out->flush();
}

std::vector<std::string> session_recorder::outcomeLines(const session_action& action,
                                                        const std::vector<std::string>& sent,
                                                        const std::optional<std::string>& answer) {
    std::vector<std::string> lines;
    for (const std::string& command : sent) lines.push_back(kExpect + command);
    // A request always gets an answer line, the null one when it gave none: a request that sent
    // two commands and answered 5 gives two expect lines, then "answer 5". A show action that sent
    // nothing gets no line at all.
    if (action.kind == action_kind::request) {
        lines.push_back(answer ? kAnswer + *answer : kAnswerNull);
    } else if (sent.empty() && action.kind != action_kind::show) {
        lines.push_back(kExpectNothing);
    }
    return lines;
}

std::vector<std::string> session_recorder::lines() const {
    std::vector<std::string> all = m_created;
    for (const auto& [action, outcome] : m_played) {
        all.push_back(action.source);
        all.insert(all.end(), outcome.begin(), outcome.end());
    }
    return all;
}

// Played actions are matched to the original by their line numbers, counted from 1. The original's
// expectation lines are all dropped.
std::vector<std::string> session_recorder::updated(const std::vector<std::string>& original) const {
    std::map<int, const std::vector<std::string>*> outcomeAtLine;
    for (const auto& [action, outcome] : m_played) outcomeAtLine[action.line] = &outcome;
    std::vector<std::string> out;
    bool createdWritten = false;
    for (size_t i = 0; i < original.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::string& line = original[i];
        if (isExpectation(line, number)) {
            // The creation's lines take the place of the expectations that stood before any action.
            if (!createdWritten && m_played.size() && number < m_played.front().first.line) {
                out.insert(out.end(), m_created.begin(), m_created.end());
                createdWritten = true;
            }
            continue;
        }
        const auto outcome = outcomeAtLine.find(number);
        // The first played action with no expectation before it gets the creation lines just above
        // it.
        if (outcome != outcomeAtLine.end() && !createdWritten) {
            out.insert(out.end(), m_created.begin(), m_created.end());
            createdWritten = true;
        }
        out.push_back(line);
        if (outcome != outcomeAtLine.end()) out.insert(out.end(), outcome->second->begin(), outcome->second->end());
    }
    // With no expectations and no matching action, the creation lines go at the end.
    if (!createdWritten) out.insert(out.end(), m_created.begin(), m_created.end());
    return out;
}

// A longest-common-subsequence walk: small sessions, so the table is small too.
std::string lineDiff(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    const size_t n = before.size(), m = after.size();
    // common[i][j] is the length of the longest common subsequence of before[i..] and after[j..].
    std::vector<std::vector<unsigned>> common(n + 1, std::vector<unsigned>(m + 1, 0));
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;) {
            common[i][j] =
                before[i] == after[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    std::string diff;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && before[i] == after[j]) {
            ++i, ++j;
        } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
            diff += "-" + before[i++] + "\n";
        } else {
            diff += "+" + after[j++] + "\n";
        }
    }
    return diff;
}

}  // namespace vorn_host

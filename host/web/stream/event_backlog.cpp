/*
 * Builds and keeps the numbered server-sent events of the page's stream. addChange numbers each
 * change one past the newest and trims the oldest past either limit. setSnapshot stamps the state
 * with the newest number. changesAfter joins the kept events that a reconnecting reader lacks.
 */
#include "event_backlog.h"

#include "whole_number.h"

namespace vorn_host {

namespace {

std::string eventOf(unsigned long seq, const char* kind, const std::string& json) {
    const std::string number = std::to_string(seq);
    return "id: " + number + "\ndata: {\"seq\":" + number + ",\"" + kind + "\":" + json + "}\n\n";
}

}  // namespace

event_backlog::event_backlog(std::size_t mostChanges, std::size_t mostBytes)
    : m_mostChanges(mostChanges), m_mostBytes(mostBytes) {}

void event_backlog::setSnapshot(const std::string& state) {
    m_snapshot = state;
    m_snapshotSeq = m_newest;
}

void event_backlog::addChange(const std::string& change) {
    m_changes.push_back(eventOf(++m_newest, "change", change));
    m_bytes += m_changes.back().size();
    // The byte limit never drops the last change, so a single change larger than mostBytes is
    // still kept.
    while (m_changes.size() > m_mostChanges || (m_bytes > m_mostBytes && m_changes.size() > 1)) {
        m_bytes -= m_changes.front().size();
        m_changes.pop_front();
    }
}

std::string event_backlog::snapshotEvent() const {
    return eventOf(m_snapshotSeq, "snapshot", m_snapshot);
}

std::optional<std::string> event_backlog::changesAfter(unsigned long had) const {
    if (had > m_newest) return std::nullopt;
    const unsigned long missing = m_newest - had;
    // With newest 42 and five kept (38 to 42), had 36 misses six, more than are kept, so null; had
    // 39 gets 40 to 42.
    if (missing > m_changes.size()) return std::nullopt;
    std::string events;
    for (std::size_t i = m_changes.size() - missing; i < m_changes.size(); ++i) events += m_changes[i];
    return events;
}

std::optional<unsigned long> lastEventId(const std::string& header) {
    const std::optional<long> number = wholeNumber(header);
    if (!number || *number < 0) return std::nullopt;
    return static_cast<unsigned long>(*number);
}

}  // namespace vorn_host

#pragma once
// What the page's event stream is made of: the whole state once, then each change as it comes,
// numbered. A reader that has every change up to some number is sent the ones after it; one that
// has nothing yet, or lacks changes no longer kept, is sent the whole state again. Nothing here
// touches a socket, and nothing is thread-safe: the server holds its lock around every call.
//
// Each event is a server-sent event whose id is its number and whose data is one line of JSON:
//   id: 41                                  id: 42
//   data: {"seq":41,"snapshot":STATE}       data: {"seq":42,"change":CHANGE}
// A snapshot's number is that of the newest change it holds.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace vorn_host {

class event_backlog {
public:
    // Keeps at most `mostChanges` changes, and at most `mostBytes` of them; the oldest go first.
    event_backlog(std::size_t mostChanges, std::size_t mostBytes);

    // The whole state as of the newest change (JSON text).
    void setSnapshot(const std::string& state);
    // One change (JSON text), numbered one past the newest. The snapshot is stale from now on.
    void addChange(const std::string& change);

    // The newest change's number; 0 before the first.
    unsigned long newest() const { return m_newest; }
    // Whether the snapshot holds every change so far.
    bool snapshotFresh() const { return m_snapshotSeq == m_newest && !m_snapshot.empty(); }
    // The state as last set, without its number: what GET /state answers.
    const std::string& snapshot() const { return m_snapshot; }

    // The snapshot as one event.
    std::string snapshotEvent() const;
    // The events of the changes after `had`, in order: empty when there are none; null when some
    // of them are no longer kept, or `had` is beyond the newest, so that the reader needs the
    // snapshot.
    std::optional<std::string> changesAfter(unsigned long had) const;

    // How many changes are kept, and their bytes.
    std::size_t keptChanges() const { return m_changes.size(); }
    std::size_t keptBytes() const { return m_bytes; }

private:
    std::size_t m_mostChanges, m_mostBytes;
    std::string m_snapshot;
    unsigned long m_snapshotSeq = 0;
    unsigned long m_newest = 0;
    // The events of the changes kept, the oldest first; the first is numbered m_newest - size + 1.
    std::deque<std::string> m_changes;
    std::size_t m_bytes = 0;
};

// The number in a Last-Event-ID header that a reconnecting reader sends; null when it is none.
std::optional<unsigned long> lastEventId(const std::string& header);

}  // namespace vorn_host

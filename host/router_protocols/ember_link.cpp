/*
 * Links the host to one matrix of an Ember+ provider and keeps a view of its routes and labels.
 * open builds the link and connects through router_connection, which runs readMatrix to walk the
 * tree. Every read goes from receiveUntil into takeBytes, which answers keep-alives and decodes
 * Glow, and then into takeIn. During a walk, takeIn records the paths it sees, and it feeds
 * takeInMatrix and takeInLabel, which update the sizes, the router_view and m_sinceRoute. route
 * reads m_sinceRoute to decide whether a take was confirmed, and both route and refresh reconnect
 * through the same readMatrix.
 */
#include "ember_link.h"

#include <algorithm>

namespace vorn_host {

namespace {

const char kScheme[] = "ember://";

// Copies the bytes one to one into a string for the connection's send.
std::string asText(const glow::bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

bool emberAddress(const std::string& url, std::string& address, glow::number_path& matrix) {
    const std::string scheme = kScheme;
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    const std::size_t slash = url.find('/', scheme.size());
    if (slash == std::string::npos) return false;
    address = url.substr(scheme.size(), slash - scheme.size());
    const auto path = glow::parsePath(url.substr(slash + 1));
    if (address.find(':') == std::string::npos || !path) return false;
    matrix = *path;
    return true;
}

ember_link::ember_link(const std::string& address, const glow::number_path& matrix, unsigned timeoutMs)
    : m_matrix(matrix), m_connection(address, timeoutMs) {}

ember_link::~ember_link() = default;

std::unique_ptr<ember_link> ember_link::open(const std::string& address, const glow::number_path& matrix,
                                             unsigned timeoutMs, std::string& error) {
    // The constructor is private, so new is used here rather than make_unique.
    std::unique_ptr<ember_link> link(new ember_link(address, matrix, timeoutMs));
    // connect runs readMatrix once TCP is up. The lambda captures `link` by reference and runs
    // before `link` is returned.
    if (link->m_connection.connect([&] { return link->readMatrix(); })) return link;
    error = link->m_connection.problem();
    return nullptr;
}

std::string ember_link::where() const {
    return m_connection.address() + " matrix " + glow::pathText(m_matrix);
}

// Asks for the directory of the root and of each level down to the matrix, each answered before
// the next is asked, then for the matrix itself, which must say its size; then for its labels,
// which it may lack.
bool ember_link::readMatrix() {
    const auto deadline = m_connection.stepDeadline();
    // Resets the decoder and the walk state, so a reconnect starts from a fresh stream and no
    // paths carry over from the last connection.
    m_decoder = s101::s101_decoder();
    m_matrixSeen = false;
    m_walking = true;
    m_seenPaths.clear();
    // The root's directory is asked without a path. Each later level is asked only after the
    // provider has shown the node at that level.
    if (!send(glow::getDirectory(), deadline)) return false;
    // Example: for matrix 1.2.3 the loop waits for 1 and asks its directory, then waits for 1.2
    // and asks its. The matrix itself is asked after the loop.
    for (std::size_t level = 1; level < m_matrix.size(); ++level) {
        const glow::number_path above(m_matrix.begin(), m_matrix.begin() + static_cast<std::ptrdiff_t>(level));
        if (!receiveUntil(deadline, [&] { return seen(above); })) return walkEnded("no node " + glow::pathText(above));
        if (!send(glow::getDirectory(above, glow::element_kind::node), deadline)) return false;
    }
    if (!send(glow::getDirectory(m_matrix, glow::element_kind::matrix), deadline)) return false;
    if (!receiveUntil(deadline, [&] { return m_matrixSeen; })) return walkEnded("no such matrix with its size");
    // Labels are optional: readLabels reports nothing, and a missing label tree does not fail the
    // connect.
    readLabels(deadline);
    m_walking = false;
    m_seenPaths.clear();
    // The connection may have been cut off during the walk, for instance for broken frames, so its
    // state is the result.
    return m_connection.open();
}

// A walk down the tree that did not reach the matrix: cut off, saying what the provider did not
// show in time, or that it answered nothing at all.
bool ember_link::walkEnded(const std::string& missing) {
    // Whether anything at all arrived decides between naming the missing part and saying nothing
    // came.
    const bool answered = !m_seenPaths.empty();
    m_walking = false;
    m_seenPaths.clear();
    // Only an open connection is cut off; a closed one keeps the problem it already has.
    if (m_connection.open()) {
        m_connection.cutOff(where() + ": the provider " + (answered ? "showed " + missing : "answered nothing") +
                            " within " + std::to_string(m_connection.timeoutMs()) + " ms");
    }
    return false;
}

bool ember_link::seen(const glow::number_path& path) const {
    return std::find(m_seenPaths.begin(), m_seenPaths.end(), path) != m_seenPaths.end();
}

bool ember_link::walk(const std::vector<glow::number_path>& paths, clock_type::time_point deadline,
                      const std::function<bool()>& done) {
    for (const glow::number_path& path : paths) {
        if (!send(glow::getDirectory(path, glow::element_kind::node), deadline)) return false;
    }
    return receiveUntil(deadline, done);
}

void ember_link::readLabels(clock_type::time_point deadline) {
    // m_labelBase is set by takeInMatrix only when the matrix reported a label location.
    if (!m_labelBase) return;
    // Example: labels at 1.5 put targets at 1.5.1 and sources at 1.5.2.
    glow::number_path targets = *m_labelBase, sources = *m_labelBase;
    targets.push_back(1);
    sources.push_back(2);
    // First waits until either node shows below the base. Then it asks both nodes' directories and
    // waits until each side that exists has at least one label, or until the deadline.
    if (!walk({*m_labelBase}, deadline, [&] { return seen(targets) || seen(sources); })) return;
    walk({targets, sources}, deadline, [&] {
        return (!seen(targets) || !m_view.destinationLabels.empty()) &&
               (!seen(sources) || !m_view.sourceLabels.empty());
    });
}

bool ember_link::send(const glow::bytes& payload, clock_type::time_point deadline) {
    // Each Glow payload goes out wrapped in one S101 frame.
    return m_connection.send(asText(s101::emberFrame(payload)), deadline);
}

bool ember_link::receiveUntil(clock_type::time_point deadline, const std::function<bool()>& done) {
    return m_connection.receiveUntil(deadline, done, [this](const char* bytes, std::size_t count, std::string& why) {
        return takeBytes(bytes, count, why);
    });
}

bool ember_link::takeBytes(const char* bytes, std::size_t count, std::string& why) {
    m_decoder.take(reinterpret_cast<const std::uint8_t*>(bytes), count);
    while (auto message = m_decoder.next()) {
        if (message->kind == s101::message_kind::keep_alive_request) {
            // If the keep-alive answer cannot be sent, this call returns true at once. Messages
            // still in the decoder are left unread, and the broken-frame check is not made.
            if (!m_connection.send(asText(s101::keepAliveAnswer()), m_connection.stepDeadline())) return true;
            continue;
        }
        // Messages other than keep-alive requests and Ember payloads are dropped.
        if (message->kind != s101::message_kind::ember) continue;
        std::string error;
        const auto elements = glow::readGlow(message->payload, error);
        // A payload Glow cannot read is dropped whole, and its error is not reported.
        if (elements) takeIn(*elements);
    }
    // The decoder keeps a running count of bad frames. The link is refused, with a reason, only
    // when tooManyBrokenFrames says so.
    if (!tooManyBrokenFrames(m_decoder.badFrames())) return true;
    why = brokenFramesProblem(m_connection.address());
    return false;
}

// What the provider says of the matrix (its size, each target's sources as they now are, where
// its labels are) and of the labels' parameters.
void ember_link::takeIn(const std::vector<glow::element>& elements) {
    for (const glow::element& e : elements) {
        // The list is capped at glow::kMaxElements, so an endless stream of elements during a walk
        // cannot grow it further.
        if (m_walking && m_seenPaths.size() < glow::kMaxElements) m_seenPaths.push_back(e.path);
        if (e.kind == glow::element_kind::matrix && e.path == m_matrix) takeInMatrix(e);
        if (e.kind == glow::element_kind::parameter) takeInLabel(e);
    }
}

void ember_link::takeInMatrix(const glow::element& matrix) {
    // Counts above INT32_MAX are clamped so the int port counts stay non-negative.
    if (matrix.targetCount) m_targets = static_cast<int>(std::min<std::uint32_t>(*matrix.targetCount, INT32_MAX));
    if (matrix.sourceCount) m_sources = static_cast<int>(std::min<std::uint32_t>(*matrix.sourceCount, INT32_MAX));
    // The matrix counts as seen only once both counts have arrived, possibly in separate messages.
    if (matrix.targetCount && matrix.sourceCount) m_matrixSeen = true;
    if (!matrix.labels.empty()) m_labelBase = matrix.labels.front().basePath;
    for (const glow::connection& c : matrix.connections) {
        // Holds at most kMostRoutesWhileWaiting connections, dropping the oldest first.
        if (m_sinceRoute.size() >= kMostRoutesWhileWaiting) m_sinceRoute.erase(m_sinceRoute.begin());
        m_sinceRoute.push_back(c);
        // Every connection is kept for route to inspect, but only those that say what feeds their
        // target change the view.
        if (!glow::saysWhatFeedsTheTarget(c)) continue;
        if (c.sources.empty()) {
            keepUnrouted(m_view, c.target);
        } else {
            // The view is given only the first source. An empty source list marks the target
            // unrouted.
            keepRoute(m_view, c.target, c.sources.front());
        }
    }
}

// A parameter at LABELS.1.N names target N, at LABELS.2.N source N.
void ember_link::takeInLabel(const glow::element& parameter) {
    if (!m_labelBase || !parameter.text) return;
    const glow::number_path& base = *m_labelBase;
    const glow::number_path& path = parameter.path;
    if (path.size() != base.size() + 2 || !std::equal(base.begin(), base.end(), path.begin())) return;
    const std::uint32_t side = path[base.size()];
    if (side != 1 && side != 2) return;
    keepLabel(m_view, side == 1 ? port_side::destination : port_side::source, path.back(), *parameter.text);
}

bool ember_link::refresh(unsigned waitMs) {
    const unsigned long before = m_view.changes;
    // While the connection is down, refresh only tries a due reconnect and returns that result
    // rather than a change.
    if (!m_connection.open()) return m_connection.reconnectIfDue([this] { return readMatrix(); });
    // The predicate never holds, so this reads for the whole waitMs unless the link drops.
    receiveUntil(clock_type::now() + std::chrono::milliseconds(waitMs), [] { return false; });
    // The view's change counter tells whether anything in it changed during the wait.
    return m_view.changes != before;
}

ember_link::route_result ember_link::route(int destination, int source) {
    if (!m_connection.open() && !m_connection.reconnect([this] { return readMatrix(); })) return route_result::lost;
    // Cleared before sending, so only reports that arrive after this take are judged.
    m_sinceRoute.clear();
    const auto deadline = m_connection.stepDeadline();
    // Ports go on the wire as they stand: the destination as target and the source as the only
    // source.
    const auto target = static_cast<std::uint32_t>(destination);
    const std::vector<std::uint32_t> wanted = {static_cast<std::uint32_t>(source)};
    if (!send(glow::connectAbsolute(m_matrix, target, wanted.front()), deadline)) return route_result::lost;
    bool answered = false, locked = false;
    // Scans the reports since the send for this target. A locked report settles the take at once.
    // A report naming exactly the wanted source, and not pending, also settles it. Any report for
    // the target marks it answered.
    const auto settled = [&] {
        for (const glow::connection& c : m_sinceRoute) {
            if (c.target != target) continue;
            answered = true;
            if (c.state == glow::disposition::locked) locked = true;
            if (locked) return true;
            if (c.sources == wanted && c.state != glow::disposition::pending) return true;
        }
        return false;
    };
    if (receiveUntil(deadline, settled)) {
        if (!locked) return route_result::confirmed;
        m_connection.setProblem(where() + ": target " + std::to_string(destination) + " is locked");
        return route_result::locked;
    }
    // When nothing settled in time, the connection says why. A plain no-ack becomes unconfirmed if
    // the provider did report the target, just not as wanted.
    const route_result why = m_connection.whyNothingCame();
    return why == route_result::no_ack && answered ? route_result::unconfirmed : why;
}

}  // namespace vorn_host

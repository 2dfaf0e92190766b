/*
 * Connects to an SW-P-08 router over TCP for one matrix and level, and keeps its routing, source
 * and destination names, and protect states. begin runs on every connect: it resets the decoder
 * and what is known, reads the routing with a tally dump and then per-destination interrogates,
 * and reads the names. Every outgoing message goes through send, which frames it, resends it up to
 * kMostSends times, and counts ACKs and NAKs. Incoming bytes flow from receiveUntil to takeBytes,
 * the decoder, takeToken and takeIn, which ACKs each frame and updates the view. route checks
 * protection first, then sends a connect and waits for a connected tally for that crosspoint.
 */
#include "swp08_link.h"

#include <algorithm>

#include "whole_number.h"

namespace vorn_host {

namespace {

const char kScheme[] = "swp08://";

// The URL's fields after '?': each a whole number within its bounds; the sizes must be there.
struct address_field {
    const char* name;
    int swp08_address::*number;  // or null for the matrix and level
    int swp08::matrix_level::*part;
    long least, most;
    bool required;
};

// In each row exactly one of the two member pointers is set: matrix and level write into `where`
// through `part`, and the sizes write into the address through `number`. A size of
// kMostRouterPorts still numbers its ports 0 to 65535, which the view accepts.
const address_field kFields[] = {
    {"matrix", nullptr, &swp08::matrix_level::matrix, 0, 255, false},
    {"level", nullptr, &swp08::matrix_level::level, 0, 255, false},
    {"destinations", &swp08_address::destinations, nullptr, 1, kMostRouterPorts, true},
    {"sources", &swp08_address::sources, nullptr, 1, kMostRouterPorts, true},
};

const address_field* fieldNamed(const std::string& name) {
    for (const address_field& field : kFields) {
        if (name == field.name) return &field;
    }
    return nullptr;
}

// Writes through whichever member pointer the row sets.
int& fieldOf(swp08_address& address, const address_field& field) {
    return field.number ? address.*field.number : address.where.*field.part;
}

// Reads "NAME=N&NAME=N..." into `address`; false, with the reason, at the first field it cannot.
bool readFields(const std::string& query, swp08_address& address, std::vector<const address_field*>& given,
                std::string& why) {
    // `start` moves past each '&'; a trailing '&' ends the loop, but "&&" yields an empty pair
    // that names no field and is refused.
    for (std::size_t start = 0; start < query.size();) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = pair.find('=');
        const address_field* field = fieldNamed(pair.substr(0, equals));
        // A pair without '=' has no value. An unknown name is reported before a bad value.
        const std::optional<long> value =
            equals == std::string::npos ? std::nullopt : wholeNumber(pair.substr(equals + 1));
        if (!field) {
            why = "it holds \"" + pair + "\", which is none of matrix, level, destinations and sources";
            return false;
        }
        if (!value || *value < field->least || *value > field->most) {
            why = std::string(field->name) + " must be a whole number from " + std::to_string(field->least) + " to " +
                  std::to_string(field->most);
            return false;
        }
        // A repeated field keeps its last value.
        fieldOf(address, *field) = static_cast<int>(*value);
        given.push_back(field);
    }
    return true;
}

}  // namespace

// A URL without the scheme gives nothing and leaves `error` untouched. Only a ':' is checked in
// HOST:PORT.
std::optional<swp08_address> swp08Address(const std::string& url, std::string& error) {
    const std::string scheme = kScheme;
    if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    const std::size_t question = std::min(url.find('?'), url.size());
    swp08_address address;
    address.hostPort = url.substr(scheme.size(), question - scheme.size());
    std::vector<const address_field*> given;
    std::string why;
    if (address.hostPort.find(':') == std::string::npos) why = "it names no HOST:PORT";
    // readFields' result is not needed: a non-empty `why` tells that it failed.
    if (why.empty() && question < url.size()) readFields(url.substr(question + 1), address, given, why);
    for (const address_field& field : kFields) {
        if (!why.empty()) break;
        if (field.required && std::find(given.begin(), given.end(), &field) == given.end()) {
            why = "it lacks " + std::string(field.name) + "=N: an SW-P-08 router does not say its size";
        }
    }
    if (why.empty()) return address;
    error = url + ": " + why;
    return std::nullopt;
}

swp08_link::swp08_link(const swp08_address& address, unsigned timeoutMs)
    : m_address(address), m_connection(address.hostPort, timeoutMs) {}

swp08_link::~swp08_link() = default;

// The lambda runs inside connect and refers to the link through `link`, which is still in scope
// then.
std::unique_ptr<swp08_link> swp08_link::open(const swp08_address& address, unsigned timeoutMs, std::string& error) {
    std::unique_ptr<swp08_link> link(new swp08_link(address, timeoutMs));
    if (link->m_connection.connect([&] { return link->begin(); })) return link;
    error = link->m_connection.problem();
    return nullptr;
}

std::string swp08_link::where() const {
    return m_address.hostPort + " matrix " + std::to_string(m_address.where.matrix) + " level " +
           std::to_string(m_address.where.level);
}

// Reading the routing and reading the names each have the time limit of their own: a big
// matrix's routing takes longer than a small one's to read.
bool swp08_link::begin() {
    // A fresh decoder drops any part-frame left from a lost connection, and m_known gets one flag
    // per configured destination.
    m_decoder = swp08::swp08_decoder();
    m_known.assign(static_cast<std::size_t>(m_address.destinations), false);
    m_knownCount = 0;
    m_protects.clear();
    // The names are read only when reading the routing left the connection open, and connect takes
    // begin's answer, whether it is still open, as success.
    readRouting();
    if (m_connection.open()) readNames(m_connection.stepDeadline());
    return m_connection.open();
}

// A dump first; a question for each destination the dump left out, or for all where the router
// sends none (some dump only the first 1024, in the general form).
void swp08_link::readRouting() {
    const auto deadline = m_connection.stepDeadline();
    // The answer condition never holds, so only an ACK acknowledges a dump request.
    const sent dump = send(swp08::tallyDumpRequest(m_address.where), deadline, [] { return false; });
    if (dump != sent::acknowledged) {
        if (m_connection.open()) {
            m_connection.cutOff(where() + ": the router did not acknowledge a tally dump request within " +
                                std::to_string(m_connection.timeoutMs()) + " ms");
        }
        return;
    }
    // awaitAnswers stops once the routing is all known, at the deadline, or after kAckWait passes
    // with no new answer.
    awaitAnswers(deadline, [this] { return allKnown(); });
    // The interrogates get a deadline of their own, taken after the dump's wait.
    if (!allKnown() && m_connection.open()) interrogateEach(m_connection.stepDeadline());
}

// One question at a time, each sent once the last is ACKed; the first must be answered, or the
// router is taken to answer none.
void swp08_link::interrogateEach(clock_type::time_point deadline) {
    for (int destination = 0; destination < m_address.destinations; ++destination) {
        const auto index = static_cast<std::size_t>(destination);
        if (m_known[index]) continue;
        const auto known = [this, index] { return m_known[index]; };
        // `known` is the answer condition, so an answer that comes before the ACK also counts.
        if (send(swp08::interrogateRequest(m_address.where, destination), deadline, known) != sent::acknowledged) {
            return;
        }
        // While no destination is known yet, each answer is awaited and a silent router stops the
        // loop; once one has answered, the questions go out back to back and the last wait gathers
        // the answers.
        if (m_knownCount == 0 && !awaitAnswers(deadline, known)) return;
    }
    awaitAnswers(deadline, [this] { return allKnown(); });
}

void swp08_link::readNames(clock_type::time_point deadline) {
    // Each condition counts the labels in the view by reference, so it sees names as they arrive;
    // takeInNames keeps only numbers below the size, so the count can reach it.
    const auto allNamed = [](const std::map<int, std::string>& labels, int count) {
        return [&labels, count] { return labels.size() == static_cast<std::size_t>(count); };
    };
    const condition sourcesNamed = allNamed(m_view.sourceLabels, m_address.sources);
    const condition destinationsNamed = allNamed(m_view.destinationLabels, m_address.destinations);
    // A names request that is not acknowledged is skipped: the names are not needed for begin to
    // succeed.
    if (send(swp08::sourceNamesRequest(m_address.where), deadline, sourcesNamed) == sent::acknowledged) {
        awaitAnswers(deadline, sourcesNamed);
    }
    if (!m_connection.open()) return;
    if (send(swp08::destinationNamesRequest(m_address.where), deadline, destinationsNamed) == sent::acknowledged) {
        awaitAnswers(deadline, destinationsNamed);
    }
}

bool swp08_link::isProtected(int destination, clock_type::time_point deadline) {
    const auto held = [this, destination] {
        const auto found = m_protects.find(destination);
        return found != m_protects.end() && found->second.protect != 0;
    };
    // Once a router leaves a protect interrogate unanswered for kAckWait on an open connection,
    // the link stops asking and relies on protect messages it has already kept.
    if (m_answersProtects) {
        // Erased first, so `answered` waits for a fresh reply rather than the one kept.
        m_protects.erase(destination);
        const auto answered = [this, destination] { return m_protects.count(destination) > 0; };
        const sent asked = send(swp08::protectInterrogateRequest(m_address.where, destination), deadline, answered);
        const auto answerDeadline = std::min(deadline, clock_type::now() + kAckWait);
        if (asked == sent::acknowledged && !receiveUntil(answerDeadline, answered) && m_connection.open()) {
            m_answersProtects = false;
        }
    }
    return held();
}

bool swp08_link::sendBytes(const swp08::bytes& bytes, clock_type::time_point deadline) {
    return m_connection.send(std::string(bytes.begin(), bytes.end()), deadline);
}

swp08_link::sent swp08_link::send(const swp08::bytes& message, clock_type::time_point deadline,
                                  const condition& answered) {
    bool refused = false;
    // The ACK and NAK counts are taken before each attempt, so only a token that comes after this
    // send counts for it.
    for (int attempt = 0; attempt < kMostSends && clock_type::now() < deadline; ++attempt) {
        const unsigned long acks = m_acks, naks = m_naks;
        // The bytes have the time limit of their own: a resend late in a wait for the router's
        // word is no send that the router failed to read.
        if (!sendBytes(swp08::frame(message), m_connection.stepDeadline())) return sent::failed;
        const auto ackDeadline = std::min(deadline, clock_type::now() + kAckWait);
        receiveUntil(ackDeadline, [&] { return m_acks != acks || m_naks != naks || answered(); });
        if (!m_connection.open()) return sent::failed;
        // An answer counts like an ACK. After a NAK the message is sent again, and `refused`
        // reflects only the last attempt: a NAK followed by silence gives unacknowledged.
        if (m_acks != acks || answered()) return sent::acknowledged;
        refused = m_naks != naks;
    }
    return refused ? sent::refused : sent::unacknowledged;
}

bool swp08_link::receiveUntil(clock_type::time_point deadline, const condition& done) {
    return m_connection.receiveUntil(deadline, done, [this](const char* bytes, std::size_t count, std::string& why) {
        return takeBytes(bytes, count, why);
    });
}

bool swp08_link::takeBytes(const char* bytes, std::size_t count, std::string& why) {
    m_decoder.take(reinterpret_cast<const std::uint8_t*>(bytes), count);
    while (auto token = m_decoder.next()) {
        // takeToken fails only when answering a frame failed, which cuts the connection off with
        // its own reason; returning true keeps that reason instead of marking it overrun.
        if (!takeToken(*token)) return true;
    }
    // Checked after all the tokens: the 65th broken frame cuts the connection off as overrun.
    if (!tooManyBrokenFrames(m_decoder.brokenFrames())) return true;
    why = brokenFramesProblem(m_address.hostPort);
    return false;
}

bool swp08_link::awaitAnswers(clock_type::time_point deadline, const condition& done) {
    for (;;) {
        const unsigned long answers = m_answers;
        const auto quietEnd = std::min(deadline, clock_type::now() + kAckWait);
        // Each round waits for the condition or one more answer, for at most kAckWait; a round
        // with neither ends the wait with false.
        if (!receiveUntil(quietEnd, [&] { return done() || m_answers != answers; })) return false;
        if (done()) return true;
    }
}

// An ACK or NAK is counted for the message in flight; a frame is answered with an ACK at once,
// or a NAK when it is broken, and a good one taken in.
bool swp08_link::takeToken(const swp08::token& token) {
    // One deadline serves the ACK or NAK sent in answer to this token.
    const auto answerDeadline = m_connection.stepDeadline();
    switch (token.kind) {
    case swp08::token_kind::ack:
        ++m_acks;
        return true;
    case swp08::token_kind::nak:
        ++m_naks;
        return true;
    case swp08::token_kind::broken:
        return sendBytes(swp08::nakToken(), answerDeadline);
    case swp08::token_kind::message:
        if (!sendBytes(swp08::ackToken(), answerDeadline)) return false;
        // The ACK goes out before the message is read, so even an unreadable message, or one for
        // another matrix or level, is ACKed.
        if (const auto message = swp08::readMessage(token.data); message && isOurs(*message)) takeIn(*message);
        return true;
    }
    return true;
}

bool swp08_link::isOurs(const swp08::router_message& message) const {
    // Destination names are taken at any level of this matrix; every other message must match the
    // level as well.
    const bool anyLevel = message.kind == swp08::message_kind::destination_names;
    return message.where.matrix == m_address.where.matrix && (anyLevel || message.where.level == m_address.where.level);
}

void swp08_link::takeIn(const swp08::router_message& message) {
    // Every message for this matrix counts as an answer, which starts awaitAnswers' quiet window
    // again.
    ++m_answers;
    switch (message.kind) {
    case swp08::message_kind::tally:
    case swp08::message_kind::connected:
    case swp08::message_kind::tally_dump:
        takeInRouting(message);
        break;
    case swp08::message_kind::protect:
        if (message.protect.destination < m_address.destinations) {
            m_protects[message.protect.destination] = message.protect;
        }
        break;
    case swp08::message_kind::source_names:
        takeInNames(message, port_side::source, m_address.sources);
        break;
    case swp08::message_kind::destination_names:
        takeInNames(message, port_side::destination, m_address.destinations);
        break;
    }
}

// A source beyond the matrix feeds nothing that the link can name: the destination is unrouted.
void swp08_link::takeInRouting(const swp08::router_message& message) {
    for (const swp08::crosspoint& c : message.crosspoints) {
        // Destinations beyond the configured size are ignored, including their known flag.
        if (c.destination >= m_address.destinations) continue;
        if (c.source < 0 || c.source >= m_address.sources) {
            keepUnrouted(m_view, c.destination);
        } else {
            keepRoute(m_view, c.destination, c.source);
        }
        const auto index = static_cast<std::size_t>(c.destination);
        // m_knownCount counts distinct destinations, so a repeated tally does not count twice.
        if (!m_known[index]) ++m_knownCount;
        m_known[index] = true;
        // Only connected messages, not tallies or dumps, can confirm a route; the oldest is
        // dropped to keep the latest kMostRoutesWhileWaiting.
        if (message.kind != swp08::message_kind::connected) continue;
        if (m_connectedSinceSend.size() >= kMostRoutesWhileWaiting)
            m_connectedSinceSend.erase(m_connectedSinceSend.begin());
        m_connectedSinceSend.push_back(c);
    }
}

void swp08_link::takeInNames(const swp08::router_message& message, port_side side, int count) {
    for (std::size_t i = 0; i < message.names.size(); ++i) {
        // The names run on from firstName: a first name of 16 and three names give 16, 17 and 18;
        // any at or beyond the size are dropped.
        const long number = message.firstName + static_cast<long>(i);
        if (number < count) keepLabel(m_view, side, number, message.names[i]);
    }
}

bool swp08_link::refresh(unsigned waitMs) {
    const unsigned long before = m_view.changes;
    // While lost, it tries only when the wait allows, and then answers whether connecting and
    // reading the routing anew succeeded.
    if (!m_connection.open()) return m_connection.reconnectIfDue([this] { return begin(); });
    // The condition never holds, so it takes in whatever comes for the whole waitMs.
    receiveUntil(clock_type::now() + std::chrono::milliseconds(waitMs), [] { return false; });
    return m_view.changes != before;
}

swp08_link::route_result swp08_link::route(int destination, int source) {
    // A route tries to connect again at once, where the growing wait allows; when it cannot, the
    // route is lost.
    if (!m_connection.open() && !m_connection.reconnect([this] { return begin(); })) return route_result::lost;
    // One deadline covers the protect check, the send and the confirmation.
    const auto deadline = m_connection.stepDeadline();
    if (isProtected(destination, deadline)) {
        const swp08::protect_state& held = m_protects.at(destination);
        m_connection.setProblem(where() + ": destination " + std::to_string(destination) + " on the wire is " +
                                swp08::protectName(held.protect) + " (device " + std::to_string(held.device) + ")");
        return route_result::locked;
    }
    // The protect question may have lost the connection.
    if (!m_connection.open()) return m_connection.whyNothingCame();
    // Cleared before the send, so only a connected tally that comes after this request confirms
    // it.
    m_connectedSinceSend.clear();
    const auto confirmed = [&] {
        return std::any_of(m_connectedSinceSend.begin(), m_connectedSinceSend.end(), [&](const swp08::crosspoint& c) {
            return c.destination == destination && c.source == source;
        });
    };
    switch (send(swp08::connectRequest(m_address.where, destination, source), deadline, confirmed)) {
    case sent::failed:
        return m_connection.whyNothingCame();
    case sent::refused:
        return route_result::nak;
    case sent::unacknowledged:
        return route_result::no_ack;
    case sent::acknowledged:
        break;
    }
    // After the ACK, the rest of the deadline is spent waiting for the connected tally; if it does
    // not come, whyNothingCame chooses the result.
    if (receiveUntil(deadline, confirmed)) return route_result::confirmed;
    return m_connection.whyNothingCame();
}

}  // namespace vorn_host

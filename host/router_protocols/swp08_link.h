#pragma once
// A link to one matrix and level of a router that speaks SW-P-08: frames over TCP
// (swp08_framing.h) carrying its messages (swp08_messages.h). The router never says its size, so
// the URL does. Every good frame the router sends is ACKed at once, every broken one NAKed; a
// message the link sends waits for the router's ACK, and goes again after a NAK or a silence of
// kAckWait, kMostSends times in all, as the protocol asks.
//
// On connecting, the link asks for a tally dump and takes in what answers it (dumps of either
// width, or one tally a destination); it interrogates each destination that no dump covered. Then
// it asks for the sources' and destinations' names, and reads them in the length they come in. A take first asks
// whether its destination is protected (a router that ACKs the question and says nothing is not asked again), and is
// refused, naming the protect, when it is; else it goes out as a CONNECT, extended where a number
// needs it, and is confirmed only by a CONNECTED for that destination and source, even one that
// came before the ACK. Another controller's CONNECTED is news of the routing, taken in as it comes.
//
// Every wait has the link's time limit. A router whose frames keep breaking is cut off. The
// connection, its loss and its return, and "a route is sent once", are every link's
// (router_connection.h, router_link.h).
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "router_connection.h"
#include "router_link.h"
#include "swp08_framing.h"
#include "swp08_messages.h"

namespace vorn_host {

// What `--router DEVICE=swp08://HOST:PORT?matrix=M&level=L&destinations=D&sources=S` names.
struct swp08_address {
    std::string hostPort;
    swp08::matrix_level where;  // matrix and level default to 0
    int destinations = 0, sources = 0;
};

// The address a URL names; null when the URL is of another scheme, and null with the reason in
// `error` when it is an SW-P-08 URL that lacks a size or holds a field it should not.
std::optional<swp08_address> swp08Address(const std::string& url, std::string& error);

class swp08_link final : public router_link {
public:
    // The protocol's own limits on a message's acknowledgement.
    static constexpr std::chrono::milliseconds kAckWait{1000};
    static const int kMostSends = 6;

    // Connects and reads the routing and the names; null, with the reason in `error`, when the
    // router cannot be reached or acknowledges nothing within `timeoutMs`.
    static std::unique_ptr<swp08_link> open(const swp08_address& address, unsigned timeoutMs, std::string& error);
    ~swp08_link() override;
    swp08_link(const swp08_link&) = delete;
    swp08_link& operator=(const swp08_link&) = delete;

    int inputs() const override { return m_address.sources; }
    int outputs() const override { return m_address.destinations; }
    route_result route(int destination, int source) override;
    const std::string& lastProblem() const override { return m_connection.problem(); }
    const router_view& reported() const override { return m_view; }
    bool refresh(unsigned waitMs) override;
    bool up() const override { return m_connection.open(); }
    std::vector<vorn_tcp*> watched() const override { return m_connection.watched(); }
    long long msUntilNextAttempt() const override { return m_connection.msUntilNextAttempt(); }

private:
    using clock_type = std::chrono::steady_clock;
    using condition = std::function<bool()>;

    swp08_link(const swp08_address& address, unsigned timeoutMs);

    // Reads the routing and the names once connected; false, cut off with why, when the router
    // acknowledges nothing.
    bool begin();
    void readRouting();
    void interrogateEach(clock_type::time_point deadline);
    void readNames(clock_type::time_point deadline);
    // Whether the router holds `destination` protected, asking it where it answers such questions.
    bool isProtected(int destination, clock_type::time_point deadline);

    enum class sent { acknowledged, refused, unacknowledged, failed };
    // Sends one message and waits for its ACK (or for `answered` to hold: some routers answer
    // first), sending it again after a NAK or a silence.
    sent send(const swp08::bytes& message, clock_type::time_point deadline, const condition& answered);
    bool sendBytes(const swp08::bytes& bytes, clock_type::time_point deadline);
    // Reads and takes in what comes until `done` holds, the deadline passes, or the link is cut off.
    bool receiveUntil(clock_type::time_point deadline, const condition& done);
    // receiveUntil, for answers that come in a run: waits on while each comes within kAckWait.
    bool awaitAnswers(clock_type::time_point deadline, const condition& done);
    // Takes in the frames that arrived; false, with why, when the router's frames keep breaking.
    bool takeBytes(const char* bytes, std::size_t count, std::string& why);
    bool takeToken(const swp08::token& token);
    void takeIn(const swp08::router_message& message);
    void takeInRouting(const swp08::router_message& message);
    void takeInNames(const swp08::router_message& message, port_side side, int count);
    bool isOurs(const swp08::router_message& message) const;
    bool allKnown() const { return m_knownCount == static_cast<std::size_t>(m_address.destinations); }
    std::string where() const;

    swp08_address m_address;
    router_connection m_connection;
    swp08::swp08_decoder m_decoder;
    router_view m_view;
    // Counts of the ACKs, NAKs and answers taken in, for a wait to tell that one came.
    unsigned long m_acks = 0, m_naks = 0, m_answers = 0;
    // The destinations whose routing the router has reported since the link connected.
    std::vector<bool> m_known;
    std::size_t m_knownCount = 0;
    std::map<int, swp08::protect_state> m_protects;
    bool m_answersProtects = true;
    // The CONNECTED messages since the route in flight was sent.
    std::vector<swp08::crosspoint> m_connectedSinceSend;
};

}  // namespace vorn_host

#pragma once
// What every router link shares: its connection to the router. Connecting, and connecting again
// after a loss once the growing wait allows (link_backoff.h); sending; reading until what a
// wait waits for has come; cutting off, and why. A protocol's link holds one and gives it what
// is the protocol's own: how to take in the bytes that arrive, and how to begin once connected
// (a prelude, a dump, a tree). Runs on the caller's thread, and every wait has a deadline.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link_backoff.h"
#include "router_link.h"
#include "tcp_connection.h"

namespace vorn_host {

class router_connection {
public:
    using clock_type = std::chrono::steady_clock;

    // `address` is "HOST:PORT"; `timeoutMs` the time limit of each step the link takes.
    router_connection(std::string address, unsigned timeoutMs);

    // What a protocol makes of bytes that arrived: takes them in, and says false, with why, when
    // the router has left the protocol beyond the reader's limits; the connection is then cut
    // off as overrun.
    using reader = std::function<bool(const char* bytes, std::size_t count, std::string& why)>;
    // What a protocol does once connected; false, having cut the connection off with why, when
    // the router did not begin as the protocol asks.
    using beginning = std::function<bool()>;

    // Connects, then begins; false, with why in problem(), when either fails.
    bool connect(const beginning& begin);
    // connect, after a loss, where the growing wait allows an attempt now; false, saying why,
    // when there was no attempt or it failed.
    bool reconnect(const beginning& begin);
    // The same, in the background: where no attempt is due yet, nothing is tried and the reason
    // the link was lost stays as it was.
    bool reconnectIfDue(const beginning& begin) { return !open() && m_backoff.msUntilDue() == 0 && reconnect(begin); }
    // Sends all of `bytes` by the deadline; false, cut off with why, when it cannot.
    bool send(const std::string& bytes, clock_type::time_point deadline);
    // Reads and hands what arrives to `take` until `done` holds (true), or the deadline passes,
    // or the connection is closed or cut off (false).
    bool receiveUntil(clock_type::time_point deadline, const std::function<bool()>& done, const reader& take);
    // Closes the connection: the link is lost, and `why` says so.
    void cutOff(const std::string& why);

    // A step's deadline: the link's time limit from now.
    clock_type::time_point stepDeadline() const { return clock_type::now() + std::chrono::milliseconds(m_timeoutMs); }
    // Why a wait ended without what it waited for: the router overran the reader, the
    // connection was lost, or nothing came in time.
    router_link::route_result whyNothingCame() const;

    bool open() const { return m_state == link_state::open; }
    // The open connection, for a wait on several at once; none while there is none.
    std::vector<vorn_tcp*> watched() const {
        return open() ? std::vector<vorn_tcp*>{m_tcp->handle()} : std::vector<vorn_tcp*>{};
    }
    const std::string& address() const { return m_address; }
    unsigned timeoutMs() const { return m_timeoutMs; }
    // Why the connection was cut off, or why the last step failed.
    const std::string& problem() const { return m_problem; }
    void setProblem(const std::string& why) { m_problem = why; }
    // How long until the next attempt to connect again is due; -1 while connected.
    long long msUntilNextAttempt() const { return open() ? -1 : m_backoff.msUntilDue(); }

private:
    enum class link_state { open, lost, overrun };

    std::string m_address;
    unsigned m_timeoutMs;
    std::unique_ptr<tcp_connection> m_tcp;
    link_state m_state = link_state::lost;
    std::string m_problem;
    link_backoff m_backoff;
};

}  // namespace vorn_host

/*
 * Keeps one TCP connection to a router and the state of its loss. connect opens it and runs the
 * caller's beginning. send and receiveUntil check open() before using it, and each failure goes
 * through cutOff, which drops the socket and records why. whyNothingCame turns the recorded state
 * into a route result.
 */
#include "router_connection.h"

namespace vorn_host {

router_connection::router_connection(std::string address, unsigned timeoutMs)
    : m_address(std::move(address)), m_timeoutMs(timeoutMs) {}

bool router_connection::connect(const beginning& begin) {
    m_tcp = tcp_connection::open(m_address, stepDeadline(), m_problem);
    if (!m_tcp) return false;
    // The state is set before begin runs, so a failure inside begin that goes through cutOff
    // counts as lost.
    m_state = link_state::open;
    return begin() && open();
}

bool router_connection::reconnect(const beginning& begin) {
    // connect is the attempt passed to m_backoff.reconnect, which receives the address and
    // m_problem with it.
    return m_backoff.reconnect(m_address, m_problem, [&] { return connect(begin); });
}

bool router_connection::send(const std::string& bytes, clock_type::time_point deadline) {
    if (!open()) return false;
    std::string error;
    if (m_tcp->send(bytes, deadline, error)) return true;
    cutOff(m_address + ": " + error);
    return false;
}

bool router_connection::receiveUntil(clock_type::time_point deadline, const std::function<bool()>& done,
                                     const reader& take) {
    char chunk[kLinkReceiveChunk];
    while (!done()) {
        if (!open()) return false;
        std::size_t count = 0;
        const tcp_connection::received what = m_tcp->receive(chunk, sizeof chunk, deadline, count);
        // Running out of time returns false without cutOff, so the state stays as it was and
        // whyNothingCame gives no_ack.
        if (what == tcp_connection::received::timed_out) return false;
        if (what == tcp_connection::received::closed) {
            cutOff(m_address + " closed the connection");
            return false;
        }
        std::string why;
        if (!take(chunk, count, why)) {
            // Set before cutOff, which changes only an open state, so the overrun survives and is
            // reported as reply_too_long.
            m_state = link_state::overrun;
            cutOff(why);
            return false;
        }
    }
    return true;
}

void router_connection::cutOff(const std::string& why) {
    m_tcp.reset();
    m_problem = why;
    // Only an open connection becomes lost; overrun and any other state are kept.
    if (m_state == link_state::open) m_state = link_state::lost;
}

router_link::route_result router_connection::whyNothingCame() const {
    // Overrun is checked first, then loss; anything else means the router did not answer in time.
    if (m_state == link_state::overrun) return router_link::route_result::reply_too_long;
    if (m_state == link_state::lost) return router_link::route_result::lost;
    return router_link::route_result::no_ack;
}

}  // namespace vorn_host

#pragma once
// A connection to a router that speaks the Videohub Ethernet protocol: text blocks over TCP,
// each a header line ending in ':' and its lines, ended by a blank line (videohub_reader.h).
// The router sends its prelude (size, routing) on connecting, acknowledges each block with
// "ACK" or "NAK", and reports routes that changed in "VIDEO OUTPUT ROUTING:" status blocks, and
// the names of its ports in "INPUT LABELS:" and "OUTPUT LABELS:" blocks ("N name" a line).
// One block is in flight at a time: a route waits for its acknowledgement, and then for the
// status that confirms it.
//
// Every wait has the link's time limit: connecting, the prelude, sending, the acknowledgement
// and the confirmation. A router that breaks the protocol (a block beyond the reader's limit)
// is cut off. The connection, its loss and its return are every link's (router_connection.h).
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "router_connection.h"
#include "router_link.h"
#include "videohub_reader.h"

namespace vorn_host {

class videohub_link final : public router_link {
public:
    // Connects to "HOST:PORT" and reads the prelude; null, with the reason in `error`, when the
    // router cannot be reached or sends no prelude within `timeoutMs`.
    static std::unique_ptr<videohub_link> open(const std::string& address, unsigned timeoutMs, std::string& error);
    ~videohub_link();
    videohub_link(const videohub_link&) = delete;
    videohub_link& operator=(const videohub_link&) = delete;

    int inputs() const override { return m_inputs; }
    int outputs() const override { return m_outputs; }
    // Confirmed once acknowledged ("ACK") and reported in place in a routing block.
    route_result route(int destination, int source) override;
    const std::string& lastProblem() const override { return m_connection.problem(); }
    const router_view& reported() const override { return m_view; }
    bool refresh(unsigned waitMs) override;
    bool up() const override { return m_connection.open(); }
    std::vector<vorn_tcp*> watched() const override { return m_connection.watched(); }
    long long msUntilNextAttempt() const override { return m_connection.msUntilNextAttempt(); }

private:
    using clock_type = std::chrono::steady_clock;
    using block = std::vector<std::string>;

    videohub_link(const std::string& address, unsigned timeoutMs);

    // Reads the prelude once connected; false, cut off with why, when it lacks the device's size.
    bool readPrelude();
    // The next block, or an empty one when none came in time, the connection closed, or the
    // router overran the reader.
    block nextBlock(clock_type::time_point deadline);
    // Takes in what a block reports (size, routing); returns its header.
    std::string takeIn(const block& lines);

    router_connection m_connection;
    videohub_reader m_reader;
    int m_inputs = 0, m_outputs = 0;
    router_view m_view;
    std::vector<std::pair<int, int>> m_lastReported;  // the routes of the last status block
};

// "videohub://HOST:PORT" -> "HOST:PORT"; empty when the text is not such an address.
std::string videohubAddress(const std::string& url);

}  // namespace vorn_host

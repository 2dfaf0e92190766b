#pragma once
// A link to a real router that some device's routes go to: what every protocol's link offers
// the simulated host. Numbers are the wire's (router_wire.h maps the panel's). A link runs on the
// caller's thread, and every wait it makes has its time limit. A route is sent once: a link
// never sends it again on its own. A lost connection is made again by a refresh or the next
// route, after a wait that grows with each failed attempt (router_connection.h).
#include <cstddef>
#include <string>
#include <vector>

#include "router_view.h"
#include "tcp_connection.h"

namespace vorn_host {

// What a link reads from its connection at a time.
const std::size_t kLinkReceiveChunk = 4096;
// The routes a take's wait keeps of what the router reports, the latest ones, against a router
// that floods them.
const std::size_t kMostRoutesWhileWaiting = 4096;
// A router whose frames keep breaking, or keep passing the reader's limits, has left its
// protocol: past this many, the link cuts it off.
const unsigned kMostBrokenFrames = 64;

// Whether a router that has sent `broken` broken frames so far has left its protocol.
inline bool tooManyBrokenFrames(unsigned long broken) {
    return broken > kMostBrokenFrames;
}

inline std::string brokenFramesProblem(const std::string& address) {
    return address + " sent more than " + std::to_string(kMostBrokenFrames) +
           " frames that were broken or beyond the limits; the link was closed";
}

class router_link {
public:
    virtual ~router_link() = default;

    // The router's size as it announced it: sources and destinations on the wire.
    virtual int inputs() const = 0;
    virtual int outputs() const = 0;

    enum class route_result {
        confirmed,       // the router reported the destination connected to the source
        unconfirmed,     // accepted, never reported in place
        nak,             // refused
        locked,          // refused: the destination is locked (lastProblem names the lock)
        no_ack,          // no word within the time limit
        lost,            // the connection closed, or could not be made again
        reply_too_long,  // the router sent more than the reader's limit, and was cut off
        refused,         // refused, saying why (lastProblem): nothing was connected
    };
    // Sends one route and waits for the router's word on it.
    virtual route_result route(int destination, int source) = 0;
    // Why the last route failed, for a breach's detail.
    virtual const std::string& lastProblem() const = 0;

    // The routing and the labels as the router last reported them.
    virtual const router_view& reported() const = 0;
    // Takes in what the router sent of its own accord since (routes that another controller
    // made, labels renamed), waiting at most `waitMs` for it; true when what it reported
    // changed. A lost link connects again here once its growing wait allows, and reads the
    // routing anew: true when it did. No route is sent.
    virtual bool refresh(unsigned waitMs) = 0;
    // Whether the link is connected to its router.
    virtual bool up() const = 0;
    // The socket library's connections whose bytes a refresh takes in, for a wait on all of them;
    // none while the link is lost.
    virtual std::vector<vorn_tcp*> watched() const = 0;
    // While the link is lost, how long until a refresh tries to connect again; -1 while it is
    // connected, or where it never tries.
    virtual long long msUntilNextAttempt() const { return -1; }
};

}  // namespace vorn_host

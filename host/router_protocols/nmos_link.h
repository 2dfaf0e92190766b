#pragma once
// A link to the routing of an IP facility through NMOS: the senders of one format in an IS-04
// registry are its sources, the receivers of that format its destinations, each named by its
// label and numbered as nmos_numbering.h says. The registry's Query API is read page by page
// when the link connects, and two WebSocket subscriptions (senders, receivers) bring what
// changes after, another controller's connections among it: nothing polls.
//
// A route is one IS-05 request: the receiver's device names its Connection API, the sender's
// transport file is fetched where it has one, and one PATCH of the receiver's staged parameters
// (the sender, master_enable, the file, an immediate activation) connects them. It is confirmed
// when the node's active parameters, or the registry's subscription of the receiver, name the
// sender and say active. A refusal says the node's status, error and debug texts; nothing is
// sent again on its own.
//
// Every request and every wait has the link's time limit; bodies and grains have the reader's
// size limit. A subscription's socket that closes is the link lost: a refresh connects again,
// after the growing wait every link keeps (link_backoff.h), and reads the registry anew.
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "http_client.h"
#include "link_backoff.h"
#include "nmos_numbering.h"
#include "router_link.h"
#include "web_address.h"
#include "web_socket.h"

namespace vorn_host {

// What `--router DEVICE=nmos://HOST:PORT?format=video` names: the registry's Query API and the
// flows' format, as its URN.
struct nmos_address {
    web_address query;   // http://HOST:PORT/
    std::string format;  // "urn:x-nmos:format:video"
};
// The address `url` names; nothing, with why in `error`, when it is no such address.
std::optional<nmos_address> nmosAddress(const std::string& url, std::string& error);

class nmos_link final : public router_link {
public:
    // Connects: reads the registry and subscribes to it; null, with the reason in `error`, when
    // the registry cannot be reached or read within `timeoutMs` a step.
    static std::unique_ptr<nmos_link> open(const nmos_address& address, unsigned timeoutMs, std::string& error);
    ~nmos_link();
    nmos_link(const nmos_link&) = delete;
    nmos_link& operator=(const nmos_link&) = delete;

    int inputs() const override { return m_senders.count(); }
    int outputs() const override { return m_receivers.count(); }
    route_result route(int destination, int source) override;
    const std::string& lastProblem() const override { return m_problem; }
    const router_view& reported() const override { return m_view; }
    bool refresh(unsigned waitMs) override;
    bool up() const override { return m_senderEvents && m_receiverEvents; }
    std::vector<vorn_tcp*> watched() const override;
    long long msUntilNextAttempt() const override { return up() ? -1 : m_backoff.msUntilDue(); }

private:
    using clock_type = std::chrono::steady_clock;

    nmos_link(const nmos_address& address, unsigned timeoutMs) : m_address(address), m_timeoutMs(timeoutMs) {}

    clock_type::time_point stepDeadline() const { return clock_type::now() + std::chrono::milliseconds(m_timeoutMs); }
    // The answer to a request of the Query API (`path` under its version's root).
    http_answer query(const std::string& method, const std::string& path, const std::string& json = "");
    http_answer request(const std::string& method, const web_address& address, const std::string& json = "");

    // Picks the Query API's version, subscribes, reads every page and numbers the ports; false,
    // saying why, when any of it fails.
    bool connect();
    bool reconnect();
    bool pickVersion();
    std::unique_ptr<web_socket> subscribe(const char* resourcePath);
    // Every page of a list of the Query API; nothing when a page cannot be read.
    std::optional<std::vector<nmos::port_resource>> readAllPages(const std::string& resource);
    // The link is lost, and why; the subscriptions are closed.
    void lose(const std::string& why);

    // Whether a sender or a receiver carries the link's format.
    bool carriesFormat(const nmos::port_resource& sender);
    bool receivesFormat(const nmos::port_resource& receiver) const { return receiver.format == m_address.format; }
    std::vector<nmos::port_resource> sendersOfFormat(const std::vector<nmos::port_resource>& senders);
    std::vector<nmos::port_resource> receiversOfFormat(const std::vector<nmos::port_resource>& receivers) const;

    // Takes in what the subscriptions brought until the deadline (passed: what has arrived).
    void takeEvents(clock_type::time_point deadline);
    bool takeEventsFrom(web_socket& socket, clock_type::time_point deadline);
    void takeGrain(const std::string& text);
    // Shows the numbering and the receivers' subscriptions in the router view.
    void show();

    // The parts of a route.
    std::optional<web_address> connectionApiOf(const nmos::port_resource& receiver);
    std::optional<std::string> transportFileOf(const nmos::port_resource& sender);
    bool activeOnNode(const web_address& receiverRoot, const std::string& senderId);
    bool subscribedTo(int destination, const std::string& senderId) const;
    route_result refusedBecause(const std::string& why);

    nmos_address m_address;
    unsigned m_timeoutMs;
    std::string m_root;  // "/x-nmos/query/v1.3/"
    nmos::port_numbering m_senders, m_receivers;
    std::map<std::string, std::string> m_flowFormats;  // flow id -> format
    std::unique_ptr<web_socket> m_senderEvents, m_receiverEvents;
    link_backoff m_backoff;
    router_view m_view;
    std::string m_problem;
};

}  // namespace vorn_host

/*
 * Presents the senders and receivers of one NMOS format, as an NMOS registry's Query API lists
 * them, as a routing matrix. connect picks a Query API version, subscribes over WebSockets to
 * sender and receiver changes, then reads every page of flows, senders and receivers, keeping only
 * ports whose flow or format matches the address. Grains from the subscriptions later update the
 * two port numberings, and show writes labels, ids and routes into m_view. route stages a
 * connection through the receiver's Connection API and confirms it from the node's active endpoint
 * or from the subscription. Losing the registry drops both subscriptions; refresh and route
 * reconnect through m_backoff.
 */
#include "nmos_link.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace vorn_host {

namespace {

using nlohmann::json;

const char kScheme[] = "nmos://";
const char kQueryRoot[] = "/x-nmos/query/";
// The Query API's versions the link speaks, the first it finds of them taken.
const char* const kQueryVersions[] = {"v1.3", "v1.2"};
const char kFormatPrefix[] = "urn:x-nmos:format:";
const char* const kFormats[] = {"video", "audio", "data", "mux"};
const char kRtpTransport[] = "urn:x-nmos:transport:rtp";
const char kSdpType[] = "application/sdp";
// How many resources a page asks for, and how often the updates of a subscription may come.
const int kPageLimit = 100;
const int kUpdateRateMs = 100;
// The largest transport file fetched: an SDP file is a few hundred bytes, and the node echoes it
// in its answer to the PATCH, which must stay within the readers' limit.
const std::size_t kMostTransportFileBytes = 65536;

// The text after `key=` in a query "a=b&c=d"; empty where it is not there.
std::string queryValue(const std::string& query, const std::string& key) {
    std::size_t at = 0;
    // The loop runs while at is at most the size, so a trailing empty pair is still looked at, and
    // min turns find's npos into the end. Example: key "format" in "a=1&format=audio" fails on
    // "a=1", moves at to 4, matches "format=" and returns "audio"; a key given twice yields its
    // first value.
    while (at <= query.size()) {
        const std::size_t end = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, end - at);
        if (pair.compare(0, key.size() + 1, key + "=") == 0) return pair.substr(key.size() + 1);
        at = end + 1;
    }
    return "";
}

std::string described(const nmos::port_resource& port) {
    return "\"" + port.label + "\" (" + port.id + ")";
}

std::string withSlash(std::string target) {
    if (target.empty() || target.back() != '/') target += '/';
    return target;
}

}  // namespace

std::optional<nmos_address> nmosAddress(const std::string& url, std::string& error) {
    const std::string scheme = kScheme;
    if (url.compare(0, scheme.size(), scheme) != 0) {
        error = url + ": it is no " + scheme + " address";
        return std::nullopt;
    }
    const std::size_t question = url.find('?');
    const std::string hostPort =
        url.substr(scheme.size(), question == std::string::npos ? std::string::npos : question - scheme.size());
    const std::optional<web_address> query = readWebAddress("http://" + hostPort + "/");
    // Beyond what readWebAddress checks, the part after the scheme must carry an explicit port and
    // no path.
    if (!query || hostPort.find('/') != std::string::npos || hostPort.find(':') == std::string::npos) {
        error = url + ": it names no HOST:PORT of a Query API";
        return std::nullopt;
    }
    const std::string asked = question == std::string::npos ? "" : queryValue(url.substr(question + 1), "format");
    const std::string format = asked.empty() ? kFormats[0] : asked;
    for (const char* known : kFormats) {
        if (format == known) return nmos_address{*query, kFormatPrefix + format};
    }
    error = url + ": format=" + format + " is none of video, audio, data, mux";
    return std::nullopt;
}

nmos_link::~nmos_link() = default;

// One connect is tried at once, without the backoff; on failure the link is dropped and its
// problem handed to the caller.
std::unique_ptr<nmos_link> nmos_link::open(const nmos_address& address, unsigned timeoutMs, std::string& error) {
    std::unique_ptr<nmos_link> link(new nmos_link(address, timeoutMs));
    if (link->connect()) return link;
    error = link->m_problem;
    return nullptr;
}

http_answer nmos_link::request(const std::string& method, const web_address& address, const std::string& json) {
    // Every exchange shares the JSON readers' size limit and takes a fresh step deadline.
    return httpExchange(method, address, json, nmos::kMostJsonBytes, stepDeadline());
}

// A registry that does not answer is lost, as one whose subscriptions close is.
http_answer nmos_link::query(const std::string& method, const std::string& path, const std::string& json) {
    web_address address = m_address.query;
    address.target = m_root + path;
    http_answer answer = request(method, address, json);
    // Only a missing answer loses the link; an error status is still an answer. The up() check
    // keeps an already lost link's first reason.
    if (answer.status == 0 && up()) lose("the registry's Query API: " + answer.problem);
    return answer;
}

bool nmos_link::connect() {
    // Both old subscriptions are dropped before anything is asked, so a failed connect leaves none
    // open.
    m_senderEvents.reset();
    m_receiverEvents.reset();
    if (!pickVersion()) return false;
    // Subscribed first, so that what changes while the lists are read is not missed.
    std::unique_ptr<web_socket> senderEvents = subscribe("/senders");
    // Each step runs only when the one before it succeeded, and each failing step has already set
    // m_problem.
    std::unique_ptr<web_socket> receiverEvents = senderEvents ? subscribe("/receivers") : nullptr;
    if (!receiverEvents) return false;
    const auto flows = readAllPages("flows");
    const auto senders = flows ? readAllPages("senders") : std::nullopt;
    const auto receivers = senders ? readAllPages("receivers") : std::nullopt;
    if (!receivers) return false;
    // Flow formats are recorded before the senders are filtered, because carriesFormat looks a
    // sender's flow up here and would otherwise ask the registry for each flow in turn.
    for (const nmos::port_resource& flow : *flows) m_flowFormats[flow.id] = flow.format;
    m_senders.takeAll(sendersOfFormat(*senders));
    m_receivers.takeAll(receiversOfFormat(*receivers));
    // The subscriptions are installed only after every list has been read and taken.
    m_senderEvents = std::move(senderEvents);
    m_receiverEvents = std::move(receiverEvents);
    show();
    return true;
}

bool nmos_link::reconnect() {
    // An attempt is made only when the backoff says one is due; a failure lengthens the wait and
    // leaves connect's reason in m_problem.
    return m_backoff.reconnect(m_address.query.hostPort(), m_problem, [this] { return connect(); });
}

// Uses request rather than query, so a registry that does not answer here sets m_problem without
// calling lose. The first entry of kQueryVersions the registry offers wins, giving for example
// m_root "/x-nmos/query/v1.3/".
bool nmos_link::pickVersion() {
    web_address root = m_address.query;
    root.target = kQueryRoot;
    const http_answer answer = request("GET", root);
    if (!answer.ok()) {
        m_problem = answer.status == 0 ? answer.problem
                                       : root.text() + " answered " + std::to_string(answer.status) + ": no Query API";
        return false;
    }
    const std::vector<std::string> offered = nmos::readVersions(answer.body);
    for (const char* version : kQueryVersions) {
        if (std::find(offered.begin(), offered.end(), version) != offered.end()) {
            m_root = std::string(kQueryRoot) + version + "/";
            return true;
        }
    }
    m_problem = root.text() + " offers neither v1.3 nor v1.2 of the Query API";
    return false;
}

// The registry answers the POST with a ws_href, which is opened as a WebSocket under the same size
// limit; the subscription asks for no persistence and no secure socket.
std::unique_ptr<web_socket> nmos_link::subscribe(const char* resourcePath) {
    const json asked = {{"max_update_rate_ms", kUpdateRateMs},
                        {"resource_path", resourcePath},
                        {"params", json::object()},
                        {"persist", false},
                        {"secure", false}};
    const http_answer answer = query("POST", "subscriptions", asked.dump());
    const std::string address = answer.ok() ? nmos::readSubscriptionAddress(answer.body) : "";
    if (address.empty()) {
        m_problem = answer.status == 0 ? answer.problem
                                       : "the Query API's subscription to " + std::string(resourcePath) + " answered " +
                                             std::to_string(answer.status) + " with no ws_href";
        return nullptr;
    }
    std::string why;
    std::unique_ptr<web_socket> socket = web_socket::open(address, nmos::kMostJsonBytes, stepDeadline(), why);
    if (!socket) m_problem = "the subscription to " + std::string(resourcePath) + ": " + why;
    return socket;
}

// Pages by creation time from the start, as the Query API's paging describes: each page after
// the last one's X-Paging-Until, until a page is short, empty, or the registry does not page.
std::optional<std::vector<nmos::port_resource>> nmos_link::readAllPages(const std::string& resource) {
    std::vector<nmos::port_resource> all;
    // "0:0" is the earliest point in paging by creation time, so the first page starts at the
    // beginning.
    std::string since = "0:0";
    for (;;) {
        const http_answer page = query("GET", resource + "?paging.order=create&paging.since=" + since +
                                                  "&paging.limit=" + std::to_string(kPageLimit));
        std::string why;
        const auto ports = page.ok() ? nmos::readPorts(page.body, why) : std::nullopt;
        if (!ports) {
            m_problem = page.status == 0 ? page.problem
                        : page.ok()      ? "the Query API's " + resource + ": " + why
                                         : "the Query API's " + resource + " answered " + std::to_string(page.status);
            return std::nullopt;
        }
        all.insert(all.end(), ports->begin(), ports->end());
        // The cap is checked after each page, so a refusal comes at most one page after the limit
        // is passed.
        if (all.size() > nmos::kMostResources) {
            m_problem = "the Query API holds more than " + std::to_string(nmos::kMostResources) + " " + resource;
            return std::nullopt;
        }
        const std::string limit = page.header("x-paging-limit"), until = page.header("x-paging-until");
        // A missing X-Paging-Limit counts as a short page, so a registry that does not page is
        // read once. Example: limit "100" with 100 ports and until "17:3" asks next from "17:3"; a
        // page of 40 ends the loop. An until equal to since also ends it, so the same page is
        // never fetched forever.
        const bool shortPage = limit.empty() || ports->size() < static_cast<std::size_t>(std::atol(limit.c_str()));
        if (shortPage || ports->empty() || until.empty() || until == since) return all;
        since = until;
    }
}

// A sender with no flow id is never kept; its flow's format is compared with the address's full
// urn.
bool nmos_link::carriesFormat(const nmos::port_resource& sender) {
    if (sender.flowId.empty()) return false;
    auto known = m_flowFormats.find(sender.flowId);
    if (known == m_flowFormats.end()) {
        // A flow registered after the link read them: asked for, and kept once the registry
        // has answered; a flow it does not know yet is asked for again at the sender's next change.
        const http_answer flow = query("GET", "flows/" + sender.flowId);
        if (!flow.ok()) return false;
        // Clearing the whole map bounds its size; formats dropped this way are fetched again when
        // needed.
        if (m_flowFormats.size() >= nmos::kMostResources) m_flowFormats.clear();
        known = m_flowFormats.emplace(sender.flowId, nmos::readFlowFormat(flow.body)).first;
    }
    return known->second == m_address.format;
}

std::vector<nmos::port_resource> nmos_link::sendersOfFormat(const std::vector<nmos::port_resource>& senders) {
    std::vector<nmos::port_resource> kept;
    for (const nmos::port_resource& sender : senders) {
        if (carriesFormat(sender)) kept.push_back(sender);
    }
    return kept;
}

std::vector<nmos::port_resource> nmos_link::receiversOfFormat(const std::vector<nmos::port_resource>& receivers) const {
    std::vector<nmos::port_resource> kept;
    for (const nmos::port_resource& receiver : receivers) {
        if (receivesFormat(receiver)) kept.push_back(receiver);
    }
    return kept;
}

// After this the link is down: refresh and route reconnect through the backoff, and watched
// returns nothing.
void nmos_link::lose(const std::string& why) {
    m_problem = why;
    m_senderEvents.reset();
    m_receiverEvents.reset();
}

// The two sockets' handles, for the caller to wait on; empty while the link is down.
std::vector<vorn_tcp*> nmos_link::watched() const {
    if (!up()) return {};
    return {m_senderEvents->handle(), m_receiverEvents->handle()};
}

// While down, a reconnect is attempted only once the backoff is due, and the result is whether it
// succeeded. While up, the result is whether m_view changed during up to waitMs of waiting.
bool nmos_link::refresh(unsigned waitMs) {
    const unsigned long before = m_view.changes;
    if (!up()) {
        if (m_backoff.msUntilDue() > 0) return false;
        return reconnect();
    }
    takeEvents(clock_type::now() + std::chrono::milliseconds(waitMs));
    return m_view.changes != before;
}

// What has arrived on both; where nothing has and there is time to wait, a wait on the
// receivers' socket, which brings connections, and then what has arrived again.
void nmos_link::takeEvents(clock_type::time_point deadline) {
    const unsigned long before = m_view.changes;
    // Receiving with a deadline of now takes only what has already arrived.
    const auto takeArrived = [this] {
        const auto now = clock_type::now();
        return takeEventsFrom(*m_senderEvents, now) && takeEventsFrom(*m_receiverEvents, now);
    };
    // Returns at once when a socket was lost, something already changed, or no time is left.
    // takeEventsFrom also returns true when it merely timed out, so the second sweep runs whenever
    // the link survived the wait.
    if (!takeArrived() || m_view.changes != before || clock_type::now() >= deadline) return;
    if (takeEventsFrom(*m_receiverEvents, deadline)) takeArrived();
}

// True when the socket has nothing more for now, false when the link was lost.
bool nmos_link::takeEventsFrom(web_socket& socket, clock_type::time_point deadline) {
    std::string text;
    for (;;) {
        switch (socket.receive(text, deadline)) {
        case web_socket::received::message:
            takeGrain(text);
            // A grain may have asked the registry for a flow, and found it lost: the socket is
            // gone then.
            if (!up()) return false;
            // After the first message the deadline moves into the past, so the remaining receives
            // take only what has already arrived: at most one wait per call.
            deadline = clock_type::now() - std::chrono::milliseconds(1);
            break;
        case web_socket::received::timed_out:
            return true;
        case web_socket::received::closed:
        case web_socket::received::too_long:
            // A closed subscription and an overlong message both lose the link.
            lose("the registry's subscription: " + socket.problem());
            return false;
        }
    }
}

// An unreadable grain is ignored. A change whose port still exists and matches the format is
// taken; a deleted port, or one now of another format, is removed by id. show runs once after all
// changes.
void nmos_link::takeGrain(const std::string& text) {
    std::string why;
    const std::optional<nmos::grain> grain = nmos::readGrain(text, why);
    if (!grain) return;
    // Any topic other than "/senders/" is treated as receivers.
    const bool senders = grain->topic == "/senders/";
    for (const nmos::port_change& change : grain->changes) {
        nmos::port_numbering& ports = senders ? m_senders : m_receivers;
        const bool ours = change.now && (senders ? carriesFormat(*change.now) : receivesFormat(*change.now));
        if (ours)
            ports.take(*change.now);
        else
            ports.remove(change.id);
    }
    show();
}

// Each numbered port gets its label, marked " (gone)" when the numbering reports it gone, and its
// id. A receiver is shown routed only when it is active, its subscribed sender has a number among
// the kept senders, and it is not gone; otherwise it is shown unrouted.
void nmos_link::show() {
    for (int number = 0; number < m_senders.count(); ++number) {
        const nmos::port_resource& sender = *m_senders.at(number);
        keepLabel(m_view, port_side::source, number, sender.label + (m_senders.gone(number) ? " (gone)" : ""));
        keepId(m_view, port_side::source, number, sender.id);
    }
    for (int number = 0; number < m_receivers.count(); ++number) {
        const nmos::port_resource& receiver = *m_receivers.at(number);
        keepLabel(m_view, port_side::destination, number, receiver.label + (m_receivers.gone(number) ? " (gone)" : ""));
        keepId(m_view, port_side::destination, number, receiver.id);
        const std::optional<int> source =
            receiver.active ? m_senders.numberOf(receiver.subscribedSender) : std::nullopt;
        if (source && !m_receivers.gone(number))
            keepRoute(m_view, number, *source);
        else
            keepUnrouted(m_view, number);
    }
}

nmos_link::route_result nmos_link::refusedBecause(const std::string& why) {
    m_problem = why;
    return route_result::refused;
}

// Asks the registry for the receiver's device and takes its Connection API href, resolved against
// the Query API's address. A target such as "/x-nmos/connection/v1.1" becomes
// "/x-nmos/connection/v1.1/single/receivers/ID/"; withSlash keeps the two parts from running
// together or doubling the slash.
std::optional<web_address> nmos_link::connectionApiOf(const nmos::port_resource& receiver) {
    const http_answer device = query("GET", "devices/" + receiver.deviceId);
    if (!up()) return std::nullopt;  // the registry did not answer: lost, and lastProblem says so
    const std::string href = device.ok() ? nmos::readConnectionApi(device.body) : "";
    if (href.empty()) {
        m_problem = "the device of receiver " + described(receiver) +
                    (device.ok() ? " names no Connection API (no control urn:x-nmos:control:sr-ctrl/v1.1 or v1.0)"
                                 : " could not be read: " +
                                       (device.status ? "answered " + std::to_string(device.status) : device.problem));
        return std::nullopt;
    }
    std::optional<web_address> root = resolvedAgainst(m_address.query, href);
    if (!root) m_problem = "the device of receiver " + described(receiver) + " names " + href + ": no http:// address";
    if (root) root->target = withSlash(root->target) + "single/receivers/" + receiver.id + "/";
    return root;
}

std::optional<std::string> nmos_link::transportFileOf(const nmos::port_resource& sender) {
    // The prefix test also admits RTP variants named with a suffix. An empty string rather than
    // null means there is no file to send, and route then stages without transport_file.
    if (sender.transport.compare(0, sizeof kRtpTransport - 1, kRtpTransport) != 0 || sender.manifestHref.empty()) {
        return std::string();
    }
    const std::optional<web_address> manifest = resolvedAgainst(m_address.query, sender.manifestHref);
    // Fetched directly rather than through query, under its own size limit, so a failing manifest
    // refuses the route without losing the registry.
    const http_answer file =
        manifest ? httpExchange("GET", *manifest, "", kMostTransportFileBytes, stepDeadline()) : http_answer{};
    if (file.ok()) return file.body;
    m_problem = "the transport file of sender " + described(sender) + " (" + sender.manifestHref +
                ") could not be read: " +
                (file.status ? "answered " + std::to_string(file.status)
                 : manifest  ? file.problem
                             : "no http:// address");
    return std::nullopt;
}

// Confirmed only when the node reports master_enable with exactly this sender.
bool nmos_link::activeOnNode(const web_address& receiverRoot, const std::string& senderId) {
    web_address active = receiverRoot;
    active.target += "active";
    const http_answer answer = request("GET", active);
    const std::optional<nmos::active_receiver> now = answer.ok() ? nmos::readActive(answer.body) : std::nullopt;
    return now && now->masterEnable && now->senderId == senderId;
}

// Judged from the registry's view as kept in m_receivers, which takeEventsFrom updates.
bool nmos_link::subscribedTo(int destination, const std::string& senderId) const {
    const nmos::port_resource* receiver = m_receivers.at(destination);
    return receiver && receiver->active && receiver->subscribedSender == senderId;
}

nmos_link::route_result nmos_link::route(int destination, int source) {
    // A link that is down is reconnected first, subject to the backoff.
    if (!up() && !reconnect()) return route_result::lost;
    const nmos::port_resource* receiver = m_receivers.at(destination);
    const nmos::port_resource* sender = m_senders.at(source);
    if (!receiver || !sender) return refusedBecause("no such port in the registry");
    if (m_receivers.gone(destination)) return refusedBecause("receiver " + described(*receiver) + " is gone");
    if (m_senders.gone(source)) return refusedBecause("sender " + described(*sender) + " is gone");
    // Copied so that what follows does not rest on pointers into m_receivers and m_senders, which
    // takeEventsFrom below updates.
    const nmos::port_resource to = *receiver, from = *sender;
    const std::optional<web_address> receiverRoot = connectionApiOf(to);
    // A null result means either a refusal or a lost registry; up() tells which.
    if (!receiverRoot) return up() ? route_result::refused : route_result::lost;
    const std::optional<std::string> transportFile = transportFileOf(from);
    if (!transportFile) return route_result::refused;

    json staged = {{"sender_id", from.id},
                   {"master_enable", true},
                   {"activation", {{"mode", "activate_immediate"}, {"requested_time", nullptr}}}};
    if (!transportFile->empty()) staged["transport_file"] = {{"data", *transportFile}, {"type", kSdpType}};
    web_address stage = *receiverRoot;
    stage.target += "staged";
    const http_answer answer = request("PATCH", stage, staged.dump());
    // With no answer it is unknown whether the node took the PATCH, so the result is no_ack rather
    // than refused.
    if (answer.status == 0) {
        m_problem = answer.problem;
        return route_result::no_ack;
    }
    if (!answer.ok()) {
        // The error message the node gives in its answer, when readError finds one, is added to
        // the reason.
        const std::string said = nmos::readError(answer.body);
        return refusedBecause("PATCH " + stage.text() + " answered " + std::to_string(answer.status) +
                              (said.empty() ? "" : ": " + said));
    }
    // The node's own active state confirms at once, and m_view is updated before the registry
    // reports it.
    if (activeOnNode(*receiverRoot, from.id)) {
        keepRoute(m_view, destination, source);
        return route_result::confirmed;
    }
    // Not active yet on the node: the registry's subscription may say so before the deadline.
    const auto deadline = stepDeadline();
    // Each pass waits at most once on the receivers' subscription; the loop ends when the registry
    // reports the receiver subscribed to this sender, the link is lost, or the deadline passes.
    while (up() && !subscribedTo(destination, from.id) && clock_type::now() < deadline) {
        takeEventsFrom(*m_receiverEvents, deadline);
    }
    if (subscribedTo(destination, from.id)) return route_result::confirmed;
    // Still up but not reported means the PATCH was accepted yet not seen to take effect by the
    // deadline.
    return up() ? route_result::unconfirmed : route_result::lost;
}

}  // namespace vorn_host

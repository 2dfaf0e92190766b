#pragma once
// What a controller reads of NMOS: the Query API's resources (senders, receivers, flows,
// devices), its subscriptions and the grains their WebSockets bring, and a node's Connection
// API answers (a receiver's active parameters, an error). Each reader takes the text of one body
// or grain and gives what it holds, or nothing and why.
//
// It trusts nothing: a text past kMostJsonBytes or nested deeper than kMostJsonDepth is not
// parsed, a list past kMostResources gives nothing, ids must be ids, and a member of the wrong
// type is read as missing. Labels are kept whole here: the router view cuts them.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorn_host::nmos {

// The largest body or grain read: a page of resources, a grain of changes.
const std::size_t kMostJsonBytes = 4 * 1024 * 1024;
const unsigned kMostJsonDepth = 32;
// The most resources of one kind a link keeps: the other links' limit of ports.
const std::size_t kMostResources = 65536;

// A sender or a receiver (or a flow, of which only the id and the format count), as the Query
// API describes it: what a link needs of it.
struct port_resource {
    std::string id, label, deviceId, transport;
    std::string format;        // a receiver's ("urn:x-nmos:format:video"); a sender's is its flow's
    std::string flowId;        // a sender's flow; empty when none
    std::string manifestHref;  // a sender's transport file; empty when it needs none
    // A receiver's subscription: the sender it takes from (empty: none) and whether it is active.
    std::string subscribedSender;
    bool active = false;
};

// The resources of a list the Query API answered ("[{...}, ...]"); nothing, with why, when the
// body is no such list. Elements that are no resource (no id) are passed over.
std::optional<std::vector<port_resource>> readPorts(const std::string& body, std::string& why);

// The versions an API's root lists (["v1.2/", "v1.3/"]), without their slashes; none when the
// body is no such list.
std::vector<std::string> readVersions(const std::string& body);

// A flow's format ("urn:x-nmos:format:video"); empty when the body names none.
std::string readFlowFormat(const std::string& body);

// The Connection API a device's `controls` name: the href of the first control of type
// urn:x-nmos:control:sr-ctrl/v1.1, else of v1.0; empty when it names neither.
std::string readConnectionApi(const std::string& device);

// The WebSocket address (`ws_href`) of a subscription the Query API made; empty when none.
std::string readSubscriptionAddress(const std::string& body);

// One change a grain reports: the resource after it, or none when it went away.
struct port_change {
    std::string id;
    std::optional<port_resource> now;
};
struct grain {
    std::string topic;  // "/senders/", "/receivers/"
    std::vector<port_change> changes;
};
// A Query API WebSocket grain; nothing, with why, when the text is no such grain.
std::optional<grain> readGrain(const std::string& text, std::string& why);

// A receiver's active parameters on its node: the sender it takes from and whether it is
// enabled; nothing when the body says neither.
struct active_receiver {
    std::string senderId;
    bool masterEnable = false;
};
std::optional<active_receiver> readActive(const std::string& body);

// What a refusal's body says: "error (debug)", "error", or empty when it is no error body.
std::string readError(const std::string& body);

// Whether `text` is an NMOS id (a UUID in lower case).
bool isId(const std::string& text);

}  // namespace vorn_host::nmos

/*
 * Turns the text of Query API bodies, Connection API answers and WebSocket grains into plain
 * structs. Every reader goes through parsed, which refuses text that is too long or too deep
 * before nlohmann::json parses it without exceptions. Members are then read through textAt and
 * flagAt, which read a missing member or one of the wrong type as empty or false. Lists and grains
 * share portOf, so in both a resource is accepted only with an id of UUID shape.
 */
#include "nmos_reader.h"

#include <nlohmann/json.hpp>

namespace vorn_host::nmos {

namespace {

using json = nlohmann::json;

// The Connection API control types readConnectionApi looks for, v1.1 first.
const char kSrCtrl11[] = "urn:x-nmos:control:sr-ctrl/v1.1";
const char kSrCtrl10[] = "urn:x-nmos:control:sr-ctrl/v1.0";

// Whether brackets outside strings nest deeper than kMostJsonDepth.
bool nestsTooDeep(const std::string& text) {
    // One pass that counts brackets outside strings, so deep nesting is refused before the parser
    // recurses into it. Escapes are tracked so that \" inside a string does not end the string.
    unsigned depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMostJsonDepth) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closing bracket at depth 0 is ignored instead of wrapping the unsigned count;
            // malformed text is left for the parser to refuse.
            --depth;
        }
    }
    return false;
}

// The document in `text`; discarded (null) when it is too long, too deep or no JSON.
json parsed(const std::string& text, std::string& why) {
    if (text.size() > kMostJsonBytes) {
        why = "a body of more than " + std::to_string(kMostJsonBytes) + " bytes";
        return json(json::value_t::discarded);
    }
    if (nestsTooDeep(text)) {
        why = "JSON nested more than " + std::to_string(kMostJsonDepth) + " deep";
        return json(json::value_t::discarded);
    }
    // With a null callback and false, a parse error gives a discarded value instead of throwing,
    // the same value the earlier refusals return, so callers test only is_discarded.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) why = "no JSON";
    return document;
}

std::string textAt(const json& object, const char* key) {
    const auto found = object.find(key);
    // A missing key and a non-string member both give the empty string.
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool flagAt(const json& object, const char* key) {
    const auto found = object.find(key);
    // True only for a member that is present, boolean and true.
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

std::optional<port_resource> portOf(const json& item) {
    if (!item.is_object()) return std::nullopt;
    port_resource port;
    port.id = textAt(item, "id");
    // Without a valid id the element is no resource; the other members may be empty.
    if (!isId(port.id)) return std::nullopt;
    port.label = textAt(item, "label");
    port.deviceId = textAt(item, "device_id");
    port.transport = textAt(item, "transport");
    port.format = textAt(item, "format");
    port.flowId = textAt(item, "flow_id");
    port.manifestHref = textAt(item, "manifest_href");
    const auto subscription = item.find("subscription");
    // A subscription that is absent or not an object leaves the receiver taking no sender and
    // inactive.
    if (subscription != item.end() && subscription->is_object()) {
        port.subscribedSender = textAt(*subscription, "sender_id");
        port.active = flagAt(*subscription, "active");
    }
    return port;
}

}  // namespace

bool isId(const std::string& text) {
    static const char kShape[] = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
    // sizeof kShape - 1 leaves out the terminating null, giving 36 characters with hyphens at 8,
    // 13, 18 and 23.
    if (text.size() != sizeof kShape - 1) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only lower-case hex counts, so an upper-case UUID is not an id.
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (kShape[i] == '-' ? c != '-' : !hex) return false;
    }
    return true;
}

std::optional<std::vector<port_resource>> readPorts(const std::string& body, std::string& why) {
    const json document = parsed(body, why);
    if (document.is_discarded()) return std::nullopt;
    if (!document.is_array()) {
        why = "no list of resources";
        return std::nullopt;
    }
    // The size is checked before any element is read, so a list over the limit gives nothing, not
    // its first kMostResources.
    if (document.size() > kMostResources) {
        why = "a list of more than " + std::to_string(kMostResources) + " resources";
        return std::nullopt;
    }
    std::vector<port_resource> ports;
    for (const json& item : document) {
        // Elements portOf rejects are skipped and the rest of the list is still read.
        if (std::optional<port_resource> port = portOf(item)) ports.push_back(std::move(*port));
    }
    return ports;
}

std::vector<std::string> readVersions(const std::string& body) {
    std::string why;
    const json document = parsed(body, why);
    std::vector<std::string> versions;
    if (!document.is_array()) return versions;
    for (const json& item : document) {
        if (!item.is_string()) continue;
        std::string version = item.get<std::string>();
        // One trailing slash is dropped: "v1.3/" gives "v1.3"; non-string elements were skipped
        // above.
        if (!version.empty() && version.back() == '/') version.pop_back();
        versions.push_back(version);
    }
    return versions;
}

std::string readFlowFormat(const std::string& body) {
    std::string why;
    const json document = parsed(body, why);
    return document.is_object() ? textAt(document, "format") : std::string();
}

std::string readConnectionApi(const std::string& device) {
    std::string why;
    const json document = parsed(device, why);
    if (!document.is_object()) return "";
    const auto controls = document.find("controls");
    if (controls == document.end() || !controls->is_array()) return "";
    // Types form the outer loop, so a v1.1 control anywhere in the list wins over an earlier v1.0
    // one; a control with an empty href is passed over.
    for (const char* type : {kSrCtrl11, kSrCtrl10}) {
        for (const json& control : *controls) {
            if (control.is_object() && textAt(control, "type") == type && !textAt(control, "href").empty()) {
                return textAt(control, "href");
            }
        }
    }
    return "";
}

std::string readSubscriptionAddress(const std::string& body) {
    std::string why;
    const json document = parsed(body, why);
    return document.is_object() ? textAt(document, "ws_href") : std::string();
}

std::optional<grain> readGrain(const std::string& text, std::string& why) {
    const json document = parsed(text, why);
    if (document.is_discarded()) return std::nullopt;
    // Any document that is not an object has no grain; document.end() then stands for not found.
    const auto payload = document.is_object() ? document.find("grain") : document.end();
    if (payload == document.end() || !payload->is_object()) {
        why = "no grain";
        return std::nullopt;
    }
    const auto data = payload->find("data");
    if (data == payload->end() || !data->is_array()) {
        why = "a grain without its data";
        return std::nullopt;
    }
    grain read;
    read.topic = textAt(*payload, "topic");
    for (const json& item : *data) {
        // A change whose path is not an id is skipped without failing the whole grain.
        if (!item.is_object() || !isId(textAt(item, "path"))) continue;
        port_change change{textAt(item, "path"), std::nullopt};
        const auto post = item.find("post");
        if (post != item.end()) change.now = portOf(*post);
        // A post that is present but unreadable drops the change; a change with no post is kept
        // with now empty, meaning the resource went away.
        if (post != item.end() && !change.now) continue;
        read.changes.push_back(std::move(change));
    }
    return read;
}

std::optional<active_receiver> readActive(const std::string& body) {
    std::string why;
    const json document = parsed(body, why);
    // The key must be present, but flagAt reads a non-boolean value as false; a missing sender_id
    // reads as empty.
    if (!document.is_object() || !document.contains("master_enable")) return std::nullopt;
    return active_receiver{textAt(document, "sender_id"), flagAt(document, "master_enable")};
}

std::string readError(const std::string& body) {
    std::string why;
    const json document = parsed(body, why);
    if (!document.is_object()) return "";
    const std::string error = textAt(document, "error"), debug = textAt(document, "debug");
    // Gives error alone, debug alone, or both as "error (debug)"; an object with neither gives
    // empty.
    if (error.empty()) return debug;
    return debug.empty() ? error : error + " (" + debug + ")";
}

}  // namespace vorn_host::nmos

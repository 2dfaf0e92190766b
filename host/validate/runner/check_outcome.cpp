/*
 * Converts check outcomes to and from the single JSON line that a check's own process hands back
 * to its parent. It also names statuses for the reports. The said field is not carried, because
 * the parent reads standard error itself.
 */
#include "check_outcome.h"

#include <nlohmann/json.hpp>

namespace vorn_host {

// Any status other than pass or skip is named fail.
const char* statusName(check_status status) {
    switch (status) {
    case check_status::pass:
        return "pass";
    case check_status::skip:
        return "skip";
    default:
        return "fail";
    }
}

std::string encodeOutcome(const check_outcome& outcome) {
    // An indent of -1 keeps the output to one line. The replace handler substitutes invalid UTF-8,
    // such as garbage bytes echoed in a reason, instead of throwing.
    return nlohmann::json{{"status", statusName(outcome.status)},
                          {"reason", outcome.reason},
                          {"session", outcome.session},
                          {"replay", outcome.replay}}
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

check_outcome decodeOutcome(const std::string& text) {
    // Parses without exceptions. Broken text or a non-object becomes a failure, an unknown status
    // reads as fail, and missing fields stay empty.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return check_outcome::failed("the check ended without a result");
    check_outcome outcome;
    const std::string status = json.value("status", "");
    outcome.status = status == "pass" ? check_status::pass : status == "skip" ? check_status::skip : check_status::fail;
    outcome.reason = json.value("reason", "");
    outcome.session = json.value("session", "");
    outcome.replay = json.value("replay", "");
    return outcome;
}

}  // namespace vorn_host

/*
 * Performs one HTTP exchange by filling a vorn_http_exchange record and handing it to the socket
 * library's httpExchange hook. The hook reports headers and body back through takeHeader and
 * takeBody, which write into the http_answer given as the exchange's context. A missing library or
 * hook leaves status 0 with the reason in problem.
 */
#include "http_client.h"

#include <algorithm>
#include <cctype>

#include "socket_loader.h"
#include "time_left.h"

namespace vorn_host {

namespace {

const char kJsonType[] = "application/json";

// Names are lowered so that http_answer::header finds them whatever case the server used; a
// repeated name keeps only its last value.
void takeHeader(void* context, const char* name, const char* value) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    static_cast<http_answer*>(context)->headers[lower] = value;
}

// Chunks are appended in the order the library delivers them.
void takeBody(void* context, const char* bytes, std::size_t length) {
    static_cast<http_answer*>(context)->body.append(bytes, length);
}

}  // namespace

http_answer httpExchange(const std::string& method, const web_address& address, const std::string& json,
                         std::size_t mostBody, std::chrono::steady_clock::time_point deadline) {
    http_answer answer;
    const vorn_socket_library* library = socketLibrary(answer.problem);
    if (library && !library->httpExchange) answer.problem = "this vorn-host was built without an HTTP client";
    if (!library || !library->httpExchange) return answer;
    vorn_http_exchange exchange{};
    exchange.method = method.c_str();
    exchange.host = address.host.c_str();
    exchange.port = address.port.c_str();
    exchange.target = address.target.c_str();
    // An empty body sends no content type, so a GET carries none.
    exchange.contentType = json.empty() ? nullptr : kJsonType;
    exchange.requestBody = json.data();
    exchange.requestLength = json.size();
    exchange.mostBody = mostBody;
    exchange.waitMs = millisecondsUntil(deadline);
    exchange.takeHeader = takeHeader;
    exchange.takeBody = takeBody;
    exchange.context = &answer;
    char why[kSocketErrorSize] = "";
    answer.status = library->httpExchange(&exchange, why, sizeof why);
    // Status 0 means the library got no answer; its reason is copied from the buffer into problem.
    if (answer.status == 0) answer.problem = why;
    return answer;
}

}  // namespace vorn_host

// One HTTP request and its answer on cpp-httplib's client, a new connection each time. The
// exchange's one time limit is kept three ways: cpp-httplib's connect, read and write limits are
// the time left, and the body's reader gives up once the deadline has passed, so that a server
// that drips its answer a byte at a time is cut off all the same.
#include "http_exchange.h"

#include <chrono>
#include <string>

#include <httplib.h>

#include "socket_errors.h"

namespace vorn_sockets {

namespace {

using clock_type = std::chrono::steady_clock;
// How near the deadline a failed read counts as one that waited it out.
const std::chrono::milliseconds kLateMargin{5};

void limitEachWait(httplib::Client& client, long long waitMs) {
    const time_t seconds = static_cast<time_t>(waitMs / 1000);
    const time_t micros = static_cast<time_t>(waitMs % 1000 * 1000);
    client.set_connection_timeout(seconds, micros);
    client.set_read_timeout(seconds, micros);
    client.set_write_timeout(seconds, micros);
}

std::string failure(httplib::Error error, const std::string& address, long long waitMs, bool tooLong,
                    std::size_t mostBody, bool late) {
    if (tooLong) return address + " answered more than " + std::to_string(mostBody) + " bytes";
    if (late || error == httplib::Error::ConnectionTimeout) {
        return address + " did not answer within " + std::to_string(waitMs) + " ms";
    }
    if (error == httplib::Error::Connection) return "cannot connect to " + address;
    return address + ": " + httplib::to_string(error);
}

}  // namespace

int httpExchange(const vorn_http_exchange* exchange, char* error, std::size_t errorSize) {
    return guarded(0, error, errorSize, [&] {
        const vorn_http_exchange& e = *exchange;
        const std::string address = std::string(e.host) + ":" + e.port;
        const auto deadline = clock_type::now() + std::chrono::milliseconds(e.waitMs < 0 ? 0 : e.waitMs);
        httplib::Client client(e.host, std::stoi(e.port));
        limitEachWait(client, e.waitMs);
        client.set_keep_alive(false);

        httplib::Request request;
        request.method = e.method;
        request.path = e.target;
        if (e.contentType) {
            request.set_header("Content-Type", e.contentType);
            request.body.assign(e.requestBody, e.requestLength);
        }
        std::string body;
        bool tooLong = false, late = false;
        request.content_receiver = [&](const char* bytes, size_t length, uint64_t, uint64_t) {
            late = clock_type::now() > deadline;
            tooLong = body.size() + length > e.mostBody;
            if (late || tooLong) return false;
            body.append(bytes, length);
            return true;
        };
        httplib::Response response;
        httplib::Error failed = httplib::Error::Success;
        // cpp-httplib says a read that waited its whole limit failed to read: late, too.
        const bool sent = client.send(request, response, failed);
        late = late || (!sent && clock_type::now() >= deadline - kLateMargin);
        if (!sent || tooLong || late) {
            tell(failure(failed, address, e.waitMs, tooLong, e.mostBody, late), error, errorSize);
            return 0;
        }
        for (const auto& [name, value] : response.headers) e.takeHeader(e.context, name.c_str(), value.c_str());
        e.takeBody(e.context, body.data(), body.size());
        return response.status;
    });
}

}  // namespace vorn_sockets

// The browser view's play loop: the server (sockets/web_server.cpp, in the socket library)
// queues the lines the page posts; this loop, on the main thread, plays each on the module and
// publishes the state the page shows.
#include "web_view.h"

#include <algorithm>
#include <mutex>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "session.h"
#include "shown_state.h"
#include "socket_loader.h"
#include "stop_requests.h"
#include "web_door.h"

namespace vorn_host {

extern const char kWebPage[];  // page.html, embedded at build time

namespace {

using json = nlohmann::ordered_json;

// Where the page carries the run's token, for its requests to send back.
const char kTokenMark[] = "{{VORN_TOKEN}}";

// How long the loop waits at most for the page, or for a real router to send something, before
// it waits again: an idle view wakes this seldom. How long the routers are read before the page
// is first served, for the state it first shows.
const long long kLongestWaitMs = 60 * 1000;
const unsigned kRouterReadMs = 20;

// The page, with the run's token in it: only a page served by this server knows it.
std::string pageWithToken(const std::string& token) {
    std::string page = kWebPage;
    const std::size_t mark = page.find(kTokenMark);
    if (mark != std::string::npos) page.replace(mark, sizeof kTokenMark - 1, token);
    return page;
}

std::string textOf(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// What the page is sent: the whole state where a reader wants it, and each change as it comes.
class page_feed {
public:
    page_feed(const vorn_socket_library& library, vorn_web_server* server) : m_library(library), m_server(server) {}

    void publishChanges(const view_sources& now) {
        const json changes = m_shown.changes(now);
        if (changes.is_null()) return;
        const std::string text = textOf(changes);
        m_library.webPublishChange(m_server, text.data(), text.size());
    }
    // The changes not yet sent go first, so that a reader that follows them misses none.
    void publishState(const view_sources& now) {
        publishChanges(now);
        const std::string text = textOf(m_shown.snapshot(now));
        m_library.webPublish(m_server, text.data(), text.size());
    }

private:
    const vorn_socket_library& m_library;
    vorn_web_server* m_server;
    shown_state m_shown;
};

// The server's refusals, written from its threads, one line at a time.
void writeRefusal(void* err, const char* line) {
    try {
        *static_cast<std::ostream*>(err) << "vorn-host: " << line << std::endl;
    } catch (...) {
    }
}

}  // namespace

bool serveWeb(session_player& player, session_report& report, const web_door& door, std::ostream& out,
              std::ostream& err) {
    std::string why;
    const vorn_socket_library* library = socketLibrary(why);
    if (library && !library->webStart) why = "this vorn-host was built without the browser view";
    if (!library || !library->webStart) {
        err << "vorn-host: --web " << door.listenHost << ":" << door.port << ": " << why << "\n";
        return false;
    }
    // What the routers reported before serving, so that the first state the page gets shows it.
    player.takeRouterReports(kRouterReadMs);
    // Ctrl-C, SIGTERM or SIGHUP end the run as the page's Quit does: the report, the recorded
    // session and the links' ends are kept. Watched from before the server's threads start, so
    // that none of them is ended by a request instead.
    std::mutex stopping;
    vorn_web_server* serving = nullptr;
    bool stopAsked = false;
    const stop_requests requests([&] {
        std::lock_guard<std::mutex> lock(stopping);
        stopAsked = true;
        if (serving) library->webQuit(serving);
    });
    const std::string page = pageWithToken(door.token);
    const vorn_web_settings settings{
        door.listenHost.c_str(), door.port, door.token.c_str(), page.c_str(), writeRefusal, &err};
    char error[kSocketErrorSize] = "";
    vorn_web_server* server = library->webStart(&settings, error, sizeof error);
    if (!server) {
        err << "vorn-host: " << error << "\n";
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(stopping);
        serving = server;
        if (stopAsked) library->webQuit(server);
    }
    std::string lastError;
    const view_sources now{player.host(0), report, lastError};
    page_feed feed(*library, server);
    feed.publishState(now);
    // On loopback the page carries the token itself; listening further out, the page needs it.
    const std::string address = door.listenHost + ":" + std::to_string(door.port);
    const std::string query = isLoopbackHost(door.listenHost) ? "" : std::string("?") + kTokenQuery + "=" + door.token;
    out << "vorn-host: the panel view is at http://" << address << "/" << query
        << " (its Quit button, or Ctrl-C, ends the run)" << std::endl;

    // One wait for the page's lines and the real routers' bytes at once: each line the page
    // sends is played, and what a router reports of its own accord is shown as it arrives. What
    // a router sent beside a take's reply is taken in after the line.
    char text[kMaxActionBytes + 1];
    for (int line = 1;;) {
        const std::vector<vorn_tcp*> routers = player.routerConnections();
        std::size_t readable = 0;
        // A lost router link is tried again when its wait is over, so the wait ends then.
        const long long retry = player.msUntilRouterAttempt();
        const long long waitMs = retry < 0 ? kLongestWaitMs : std::min(retry, kLongestWaitMs);
        const vorn_web_next next =
            library->webNextLine(server, text, sizeof text, routers.data(), routers.size(), &readable, waitMs);
        if (next == vorn_web_quit) break;
        if (next == vorn_web_waited && retry < 0) continue;
        if (next == vorn_web_state_wanted) {
            feed.publishState(now);
            continue;
        }
        if (next == vorn_web_line) {
            const parsed_line parsed = parseSessionLine(text, line++);
            if (parsed.action) player.play(*parsed.action);
            lastError = parsed.error;
            // What the page played is on standard output as it happens, a file's too.
            out.flush();
        }
        player.takeRouterReports(0);
        feed.publishChanges(now);
    }
    {
        std::lock_guard<std::mutex> lock(stopping);
        serving = nullptr;
    }
    library->webStop(server);
    return true;
}

}  // namespace vorn_host

#pragma once
// A request that the program stop (Ctrl-C, SIGTERM or SIGHUP; on Windows the console's Ctrl-C,
// Ctrl-Break or close), taken as an orderly end while a stop_requests lives: `stop` is called for
// the first request, on a thread of the watcher's own, and must be safe to call from there; a
// second request ends the program at once, with kExitInterrupted. Outside its life, each request
// has the platform's usual effect.
//
// Made on the main thread before any other thread is started, so that every thread started after
// leaves the requests to the watcher. One side for POSIX systems, one for Windows.
#include <functional>
#include <memory>

namespace vorn_host {

// The exit status of a run ended at once by a second request, as a shell reports Ctrl-C.
const int kExitInterrupted = 130;

class stop_requests {
public:
    explicit stop_requests(std::function<void()> stop);
    ~stop_requests();
    stop_requests(const stop_requests&) = delete;
    stop_requests& operator=(const stop_requests&) = delete;

    // The platform side's own state.
    struct watcher;

private:
    std::unique_ptr<watcher> m_watcher;
};

}  // namespace vorn_host

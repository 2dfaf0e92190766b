// The console calls its control handler on a thread of its own, with no context: the one watcher
// that may be in place is where the handler finds what to call.
#include "stop_requests.h"

#include <atomic>
#include <windows.h>

namespace vorn_host {

struct stop_requests::watcher {
    std::function<void()> stop;
    std::atomic<bool> stopping{false};
};

namespace {

std::atomic<stop_requests::watcher*>& current() {
    static std::atomic<stop_requests::watcher*> watching{nullptr};
    return watching;
}

BOOL WINAPI onControl(DWORD) {
    stop_requests::watcher* watching = current().load();
    if (!watching) return FALSE;
    if (watching->stopping.exchange(true)) ExitProcess(kExitInterrupted);
    watching->stop();
    return TRUE;
}

}  // namespace

stop_requests::stop_requests(std::function<void()> stop) : m_watcher(std::make_unique<watcher>()) {
    m_watcher->stop = std::move(stop);
    current().store(m_watcher.get());
    SetConsoleCtrlHandler(onControl, TRUE);
}

stop_requests::~stop_requests() {
    SetConsoleCtrlHandler(onControl, FALSE);
    current().store(nullptr);
}

}  // namespace vorn_host

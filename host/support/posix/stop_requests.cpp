// The requests are blocked on every thread and taken by one that waits for them (sigwait), where
// the stop may do what a signal handler may not: take locks, wake other threads.
#include "stop_requests.h"

#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace vorn_host {

struct stop_requests::watcher {
    sigset_t requests;  // the requests to stop, and SIGUSR2, by which the watcher is ended
    sigset_t before;
    std::thread thread;
};

stop_requests::stop_requests(std::function<void()> stop) : m_watcher(std::make_unique<watcher>()) {
    sigemptyset(&m_watcher->requests);
    for (int request : {SIGINT, SIGTERM, SIGHUP, SIGUSR2}) sigaddset(&m_watcher->requests, request);
    pthread_sigmask(SIG_BLOCK, &m_watcher->requests, &m_watcher->before);
    m_watcher->thread = std::thread([requests = m_watcher->requests, stop = std::move(stop)] {
        for (bool stopping = false;;) {
            int request = 0;
            if (sigwait(&requests, &request) != 0 || request == SIGUSR2) return;
            if (stopping) _exit(kExitInterrupted);
            stopping = true;
            stop();
        }
    });
}

stop_requests::~stop_requests() {
    pthread_kill(m_watcher->thread.native_handle(), SIGUSR2);
    m_watcher->thread.join();
    pthread_sigmask(SIG_SETMASK, &m_watcher->before, nullptr);
}

}  // namespace vorn_host

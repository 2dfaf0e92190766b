// A fault's signal is taken by a handler on a stack of its own (a stack that overflowed has no
// room left), which writes the line made beforehand with write(2) alone and ends the process
// with _exit: nothing a signal handler may not do. The handler reaches the guard through the one
// pointer below, since a signal carries no state of its own.
#include "crash_guard.h"

#include <array>
#include <csignal>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace vorn_host {

namespace {

struct fault_kind {
    int signal;
    const char* name;
};

const fault_kind kFaults[] = {{SIGSEGV, "segmentation fault"},
                              {SIGBUS, "bus error"},
                              {SIGFPE, "arithmetic fault"},
                              {SIGILL, "illegal instruction"},
                              {SIGABRT, "aborted"}};

const size_t kFaultCount = sizeof kFaults / sizeof kFaults[0];

const char* nameOf(int signal) {
    for (const fault_kind& kind : kFaults) {
        if (kind.signal == signal) return kind.name;
    }
    return "a fatal signal";
}

const size_t kLineRoom = 1024;
const size_t kHandlerStack = 64 * 1024;

void writeText(const char* text, size_t length) {
    while (length > 0) {
        const ssize_t n = write(STDERR_FILENO, text, length);
        if (n <= 0) return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void writeText(const char* text) {
    writeText(text, std::strlen(text));
}

void writeNumber(int number) {
    char digits[16];
    size_t at = sizeof digits;
    do {
        digits[--at] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0 && at > 0);
    writeText(digits + at, sizeof digits - at);
}

}  // namespace

struct crash_guard::watcher {
    std::array<char, kLineRoom> head{};  // "vorn-host: MODULE crashed"
    size_t headLength = 0;
    std::array<char, kLineRoom> call{};    // "in callback code 9, at session line 4: code 9"
    volatile sig_atomic_t callLength = 0;  // 0 while no call is under way
    std::vector<char> stack = std::vector<char>(kHandlerStack);
    stack_t stackBefore{};
    struct sigaction before[kFaultCount] {};
};

namespace {

crash_guard::watcher* gWatcher = nullptr;

void onFault(int signal) {
    const crash_guard::watcher* watcher = gWatcher;
    // Outside a call into the module, the handler that was there before is put back: returning
    // faults again, into it (abort() raises its signal again itself).
    if (!watcher || watcher->callLength == 0) {
        for (size_t i = 0; watcher && i < kFaultCount; ++i) {
            if (kFaults[i].signal == signal) sigaction(signal, &watcher->before[i], nullptr);
        }
        return;
    }
    writeText(watcher->head.data(), watcher->headLength);
    writeText(" (signal ");
    writeNumber(signal);
    writeText(", ");
    writeText(nameOf(signal));
    writeText(") ");
    writeText(watcher->call.data(), static_cast<size_t>(watcher->callLength));
    writeText("\n");
    _exit(kExitModuleCrashed);
}

size_t copyCut(const std::string& text, std::array<char, kLineRoom>& into) {
    const size_t length = text.size() < into.size() ? text.size() : into.size();
    std::memcpy(into.data(), text.data(), length);
    return length;
}

}  // namespace

crash_guard::crash_guard(const std::string& module) : m_watcher(std::make_unique<watcher>()) {
    m_watcher->headLength = copyCut("vorn-host: " + module + " crashed", m_watcher->head);
    stack_t stack{};
    stack.ss_sp = m_watcher->stack.data();
    stack.ss_size = m_watcher->stack.size();
    sigaltstack(&stack, &m_watcher->stackBefore);
    gWatcher = m_watcher.get();
    struct sigaction action {};
    action.sa_handler = onFault;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kFaultCount; ++i) {
        sigaction(kFaults[i].signal, &action, &m_watcher->before[i]);
    }
}

crash_guard::~crash_guard() {
    for (size_t i = 0; i < kFaultCount; ++i) {
        sigaction(kFaults[i].signal, &m_watcher->before[i], nullptr);
    }
    gWatcher = nullptr;
    sigaltstack(&m_watcher->stackBefore, nullptr);
}

void crash_guard::entering(const std::string& call) {
    m_watcher->callLength = 0;
    m_watcher->callLength = static_cast<sig_atomic_t>(copyCut(call, m_watcher->call));
}

void crash_guard::left() {
    m_watcher->callLength = 0;
}

std::string faultName(unsigned long fault) {
    return "signal " + std::to_string(fault) + ", " + nameOf(static_cast<int>(fault));
}

}  // namespace vorn_host

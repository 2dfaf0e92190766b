// An exception nothing handles reaches the process's unhandled-exception filter, which writes the
// line made beforehand to standard error and ends the process; outside a call into the module it
// leaves the exception to the filter that was there before. The filter reaches the guard through
// the one pointer below, since the system passes it no state of its own.
#include "crash_guard.h"

#include <array>
#include <cstdio>
#include <cstring>

#include <windows.h>

namespace vorn_host {

namespace {

const size_t kLineRoom = 1024;

const char* nameOf(unsigned long code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
        return "access violation";
    case EXCEPTION_STACK_OVERFLOW:
        return "stack overflow";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return "integer division by zero";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return "illegal instruction";
    case EXCEPTION_BREAKPOINT:
        return "breakpoint";
    case 0xC0000409:
        return "stack buffer overrun";
    default:
        return "exception";
    }
}

// "exception 0xC0000005, access violation", written into `out` with no memory allocated.
void formatFault(unsigned long code, char (&out)[64]) {
    std::snprintf(out, sizeof out, "exception 0x%08lX, %s", code, nameOf(code));
}

void writeText(const char* text, size_t length) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(length), &written, nullptr);
}

size_t copyCut(const std::string& text, std::array<char, kLineRoom>& into) {
    const size_t length = text.size() < into.size() ? text.size() : into.size();
    std::memcpy(into.data(), text.data(), length);
    return length;
}

}  // namespace

struct crash_guard::watcher {
    std::array<char, kLineRoom> head{};  // "vorn-host: MODULE crashed"
    size_t headLength = 0;
    std::array<char, kLineRoom> call{};  // "in callback code 9, at session line 4: code 9"
    volatile size_t callLength = 0;      // 0 while no call is under way
    LPTOP_LEVEL_EXCEPTION_FILTER before = nullptr;
};

namespace {

crash_guard::watcher* gWatcher = nullptr;

LONG WINAPI onUnhandled(EXCEPTION_POINTERS* exception) {
    const crash_guard::watcher* watcher = gWatcher;
    if (!watcher || watcher->callLength == 0) {
        return watcher && watcher->before ? watcher->before(exception) : EXCEPTION_CONTINUE_SEARCH;
    }
    char fault[64];
    formatFault(exception->ExceptionRecord->ExceptionCode, fault);
    writeText(watcher->head.data(), watcher->headLength);
    writeText(" (", 2);
    writeText(fault, std::strlen(fault));
    writeText(") ", 2);
    writeText(watcher->call.data(), watcher->callLength);
    writeText("\n", 1);
    TerminateProcess(GetCurrentProcess(), kExitModuleCrashed);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

crash_guard::crash_guard(const std::string& module) : m_watcher(std::make_unique<watcher>()) {
    m_watcher->headLength = copyCut("vorn-host: " + module + " crashed", m_watcher->head);
    gWatcher = m_watcher.get();
    m_watcher->before = SetUnhandledExceptionFilter(onUnhandled);
}

crash_guard::~crash_guard() {
    SetUnhandledExceptionFilter(m_watcher->before);
    gWatcher = nullptr;
}

void crash_guard::entering(const std::string& call) {
    m_watcher->callLength = 0;
    m_watcher->callLength = copyCut(call, m_watcher->call);
}

void crash_guard::left() {
    m_watcher->callLength = 0;
}

std::string faultName(unsigned long fault) {
    char text[64];
    formatFault(fault, text);
    return text;
}

}  // namespace vorn_host

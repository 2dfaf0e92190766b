#pragma once
// Names a crash in the module: while a call into the module is under way (between `entering` and
// `left`), a fault that would end the program writes one line to standard error, naming the
// module, the fault and the call, and ends the program with kExitModuleCrashed. A fault outside
// such a call has the platform's usual effect.
//
// The faults are, on POSIX systems, SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (a stack that
// overflows included); on Windows, an exception nothing handles. One guard a process, made and
// used on the main thread; the line is kept in storage of the guard's own, so that writing it
// needs no memory at the moment of the crash. One side for POSIX systems, one for Windows.
#include <memory>
#include <string>

namespace vorn_host {

// The exit status of a run that the module crashed.
const int kExitModuleCrashed = 4;

class crash_guard {
public:
    // `module` is how the line names the module: its file, as the user gave it.
    explicit crash_guard(const std::string& module);
    ~crash_guard();
    crash_guard(const crash_guard&) = delete;
    crash_guard& operator=(const crash_guard&) = delete;

    // A call into the module begins; `call` says which, as the line ends: "in callback code 9,
    // at session line 4: code 9". A text longer than the guard keeps is cut.
    void entering(const std::string& call);
    // The call returned.
    void left();

    // The platform side's own state.
    struct watcher;

private:
    std::unique_ptr<watcher> m_watcher;
};

// What a fault is called: a signal's number and name, or a Windows exception's code and name.
std::string faultName(unsigned long fault);

}  // namespace vorn_host

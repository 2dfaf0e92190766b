// How a check runs apart on Windows: this program started again as a new process, which writes
// its outcome to a file; the parent limits the child's processor time (and, ten times over, its
// wall time) and names how it ended when it leaves no outcome: the exception code of a crash.
#include "isolated_run.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <windows.h>

#include "check_time_limit.h"
#include "crash_guard.h"
#include "file_times.h"

namespace vorn_host {

namespace {

const DWORD kPollMs = 20;

// One argument as the C runtime splits a command line: quoted, with the backslashes before a
// quote doubled.
std::string quotedArgument(const std::string& argument) {
    std::string quoted = "\"";
    unsigned backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::string ownProgram() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length);
}

std::uint64_t processorMs(HANDLE process) {
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
    return std::chrono::duration_cast<std::chrono::milliseconds>(spentTime(kernel, user)).count();
}

check_outcome howItEnded(DWORD exitCode, const std::string& said) {
    if (exitCode == static_cast<DWORD>(kExitModuleCrashed)) {
        const std::string crash = crashNamedIn(said);
        if (!crash.empty()) return check_outcome::failed(crash);
    }
    if (exitCode >= 0xC0000000 || exitCode == EXCEPTION_BREAKPOINT) {
        return check_outcome::failed("the check's process ended on " + faultName(exitCode));
    }
    if (exitCode == 3) return check_outcome::failed("the check's process was aborted (exit 3)");
    return check_outcome::failed("the check's process ended without a result (exit " + std::to_string(exitCode) + ")");
}

// A new empty file in the temporary folder, named by the system so that no other process
// writes it; empty when none can be made.
std::string newTemporaryFile() {
    char folder[MAX_PATH];
    char file[MAX_PATH];
    if (!GetTempPathA(sizeof folder, folder) || !GetTempFileNameA(folder, "vhc", 0, file)) return "";
    return file;
}

// Starts the command line; 0, or the error of the last of a few tries. Under Wine's 32-bit mode
// starting a process now and then fails for a moment (error 1359) while many start at once;
// nothing has run then, so it is tried again after a pause.
DWORD startProcess(std::string commandLine, HANDLE said, PROCESS_INFORMATION& process) {
    const int kTries = 5;
    const DWORD kPauseMs = 200;
    DWORD error = 0;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (said != INVALID_HANDLE_VALUE) {
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = INVALID_HANDLE_VALUE;
            startup.hStdOutput = said;
            startup.hStdError = said;
        }
        if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
            return 0;
        }
        error = GetLastError();
        Sleep(kPauseMs * static_cast<DWORD>(attempt));
    }
    return error;
}

LONG WINAPI endWithTheCode(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Starts this program with `arguments` (the first being what follows the program's own name),
// adds --outcome-file with a file of this process's own, and waits for the outcome written there.
check_outcome runCheckProcess(const std::vector<std::string>& arguments, unsigned timeLimitMs) {
    const std::string outcomeFile = newTemporaryFile();
    if (outcomeFile.empty()) return check_outcome::failed("cannot make a file for the check's outcome");
    std::string commandLine = quotedArgument(ownProgram());
    for (const std::string& argument : arguments) commandLine += " " + quotedArgument(argument);
    commandLine += " --outcome-file " + quotedArgument(outcomeFile);
    // The child's standard output and error go to a file of their own, read back into the outcome.
    const std::string saidFile = newTemporaryFile();
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE said = saidFile.empty()
                            ? INVALID_HANDLE_VALUE
                            : CreateFileA(saidFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    PROCESS_INFORMATION process{};
    const DWORD startError = startProcess(commandLine, said, process);
    if (said != INVALID_HANDLE_VALUE) CloseHandle(said);
    const auto readSaid = [&] {
        std::ifstream in(saidFile, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        if (!saidFile.empty()) std::remove(saidFile.c_str());
        return text;
    };
    if (startError != 0) {
        readSaid();
        return check_outcome::failed("cannot start a process for the check (error " + std::to_string(startError) + ")");
    }
    CloseHandle(process.hThread);
    const std::uint64_t waitingMs = waitingLimitMs(timeLimitMs);
    std::uint64_t waitedMs = 0;
    std::string timedOut;
    while (WaitForSingleObject(process.hProcess, kPollMs) == WAIT_TIMEOUT) {
        waitedMs += kPollMs;
        if (processorMs(process.hProcess) > timeLimitMs) {
            timedOut = usedTooMuchProcessorTime(timeLimitMs);
        } else if (waitedMs > waitingMs) {
            timedOut = stillWaiting(timeLimitMs);
        }
        if (!timedOut.empty()) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, INFINITE);
            break;
        }
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    std::ifstream file(outcomeFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    std::remove(outcomeFile.c_str());
    const std::string words = readSaid();
    check_outcome outcome = !timedOut.empty() ? check_outcome::failed(timedOut)
                            : text.empty()    ? howItEnded(exitCode, words)
                                              : decodeOutcome(text);
    outcome.said = words;
    return outcome;
}

}  // namespace

void endOnUnhandledException() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(endWithTheCode);
}

check_outcome runApart(const std::function<check_outcome()>&, const std::vector<std::string>& arguments,
                       unsigned timeLimitMs) {
    return runCheckProcess(arguments, timeLimitMs);
}

check_outcome runIsolated(const std::function<check_outcome()>& work, unsigned) {
    return runHere(work);
}

}  // namespace vorn_host

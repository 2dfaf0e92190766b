#include "session_run.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

#include "crash_guard.h"
#include "exit_status.h"
#include "module_allocator.h"
#include "module_library.h"
#include "session.h"
#include "session_recorder.h"
#include "terminal.h"
#include "text_files.h"
#include "web_view.h"

namespace vorn_host {

namespace {

const char kPrompt[] = "vorn-host> ";
const char kCannotWriteSession[] = "cannot write the session file";
// What a person typing at vorn-host may ask of it, beside the session's actions.
const char kHelpWord[] = "help";
const char* const kEndWords[] = {"quit", "exit"};
const char kTypedHelp[] =
    "Type a session's lines, one at a time, and each is played as it is typed:\n"
    "  event PANEL CONTROL value=N    request TEXT    timer ID    code N [PARAM]\n"
    "  show    delete    expect COMMAND    answer TEXT|null\n"
    "quit, exit or Ctrl-D (Ctrl-Z then Enter on Windows) ends the run.\n";

bool isEndWord(const std::string& line) {
    for (const char* word : kEndWords) {
        if (line == word) return true;
    }
    return false;
}

// The next action to play, or nothing when there are no more.
using action_source = std::function<std::optional<session_action>()>;

action_source listed(const std::vector<session_action>& actions) {
    return [&actions, next = size_t{0}]() mutable -> std::optional<session_action> {
        if (next == actions.size()) return std::nullopt;
        return actions[next++];
    };
}

// Lines typed on `in`, with a prompt when it is a terminal; a line that does not parse is
// reported and skipped. "help" says what may be typed, and "quit" or "exit" ends the run as the
// end of the input does.
action_source typed(std::istream& in, std::ostream& out, std::ostream& err) {
    const bool terminal = &in == &std::cin && standardInputIsTerminal();
    return [&in, &out, &err, terminal, number = 0]() mutable -> std::optional<session_action> {
        std::string line;
        while (true) {
            if (terminal) out << kPrompt << std::flush;
            if (!std::getline(in, line)) return std::nullopt;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (isEndWord(line)) return std::nullopt;
            if (line == kHelpWord) {
                out << kTypedHelp << std::flush;
                continue;
            }
            const parsed_line parsed = parseSessionLine(line, ++number);
            if (!parsed.error.empty()) err << "vorn-host: " << parsed.error << "\n";
            if (parsed.action) return parsed.action;
        }
    };
}

std::vector<session_action> withoutExpectations(const std::vector<session_action>& actions) {
    std::vector<session_action> kept;
    for (const session_action& action : actions) {
        if (!action.isExpectation()) kept.push_back(action);
    }
    return kept;
}

// The one play loop: each run loads the module, plays what the source gives, serves the page
// when asked, and deletes the scripts and unloads the module.
int play(const session_run_options& options, const std::function<action_source()>& actionsOfRun, session_report& report,
         std::ostream& out, std::ostream& err) {
    // The page's address and token are read before anything is played: a wrong one ends the run
    // at once, not after the session.
    std::optional<web_door> door;
    if (options.web) {
        std::string error;
        door = doorFor(*options.web, options.webTokenFile, error);
        if (!door) {
            err << "vorn-host: " << error << "\n";
            return kExitUnusable;
        }
    }
    if (options.failAllocation) {
        options.failFromThenOn ? module_allocator::failAllocationsFrom(options.failAllocation)
                               : module_allocator::failAllocation(options.failAllocation);
    }
    for (int run = 1; run <= options.repeat; ++run) {
        if (options.repeat > 1) report.note("run " + std::to_string(run) + " of " + std::to_string(options.repeat));
        std::string error;
        const std::unique_ptr<module_library> module = module_library::open(options.module, error);
        if (!module) {
            err << "vorn-host: " << options.module << ": " << error << "\n";
            return kExitUnusable;
        }
        session_player player(module->factory(), options.player, report);
        const action_source next = actionsOfRun();
        while (const std::optional<session_action> action = next()) player.play(*action);
        if (door && !serveWeb(player, report, *door, out, err)) return kExitUnusable;
        player.finish();
    }
    return report.clean() ? kExitClean : kExitProblems;
}

// Every action of the session file; the lines are kept for --update.
std::optional<std::vector<session_action>> readSessionFile(const std::string& path, std::vector<std::string>& lines,
                                                           std::ostream& err) {
    if (isFolder(path)) {
        err << "vorn-host: " << path << ": a folder, not a session file\n";
        return std::nullopt;
    }
    const auto read = readLines(path);
    if (!read) {
        err << "vorn-host: " << path << ": cannot read the session file\n";
        return std::nullopt;
    }
    lines = *read;
    std::istringstream text(joinLines(lines));
    std::string error;
    auto actions = readSession(text, path, error);
    if (actions) return actions;
    err << "vorn-host: " << error << "\n";
    if (!lines.empty() && isProgram(lines.front())) {
        err << "vorn-host: " << path << " is a program, not a session: the module comes first (vorn-host MODULE "
            << "[SESSION])\n";
    }
    return std::nullopt;
}

}  // namespace

int runSessions(session_run_options options, std::istream& in, std::ostream& out, std::ostream& err) {
    options.player.panelDirs = {directoryOf(options.module)};
    session_recorder recorder;
    if (!options.recordFile.empty() || options.update) options.player.recorder = &recorder;
    // The record file is written as the session is played, so that a run ended early keeps
    // every line it played.
    std::ofstream record;
    if (!options.recordFile.empty()) {
        record.open(options.recordFile, std::ios::binary);
        if (!record) {
            err << "vorn-host: " << options.recordFile << ": " << kCannotWriteSession << "\n";
            return kExitUnusable;
        }
        recorder.writeAsPlayed(record);
    }
    router_links routers;
    for (const std::string& assignment : options.routers) {
        std::string error;
        if (!routers.add(assignment, options.routerTimeoutMs, error)) {
            err << "vorn-host: " << error << "\n";
            return kExitUnusable;
        }
    }
    options.player.routers = &routers;
    // A failed allocation may leave the factory without a script: the session goes on, as in
    // validate's check.
    options.player.factoryMayFail = options.failAllocation != 0;
    crash_guard crashes(options.module);
    options.player.crashes = &crashes;

    session_report report(out, options.mode, options.rules);
    std::vector<std::string> lines;
    std::optional<std::vector<session_action>> actions;
    if (options.sessionFile) {
        actions = readSessionFile(*options.sessionFile, lines, err);
        if (!actions) return kExitUnusable;
        // An update plays the actions alone: the expectations are what it rewrites.
        if (options.update) actions = withoutExpectations(*actions);
        options.player.panelDirs.push_back(directoryOf(*options.sessionFile));
    }
    options.player.panelDirs.push_back(".");
    const std::vector<session_action> none;
    const auto actionsOfRun = [&]() -> action_source {
        if (actions) return listed(*actions);
        return options.web ? listed(none) : typed(in, out, err);
    };
    const int status = play(options, actionsOfRun, report, out, err);
    if (options.update && status != kExitUnusable) {
        const std::vector<std::string> updated = recorder.updated(lines);
        out << lineDiff(lines, updated);
        if (!writeLines(*options.sessionFile, updated)) {
            err << "vorn-host: " << *options.sessionFile << ": " << kCannotWriteSession << "\n";
            return kExitUnusable;
        }
    }
    report.finish();
    if (!options.recordFile.empty() && !record.flush()) {
        err << "vorn-host: " << options.recordFile << ": " << kCannotWriteSession << "\n";
        return kExitUnusable;
    }
    return status;
}

}  // namespace vorn_host

// vorn-host: loads a script module as a panel host does, plays a session against it, shows the
// exchange and checks the host contract; `validate` runs the named checks on a module.
// This file is the command line only: what each command does lives in the checker library.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "exit_status.h"
#include "router_links.h"
#include "session_run.h"
#include "validate_command.h"
#include "whole_number.h"

namespace {

using namespace vorn_host;

// Shown under the top-level help. The exit statuses it lists are the ones main and the session run
// return.
const char kFooter[] =
    "Without SESSION, actions are read from standard input, one a line (\"help\" lists them; \"quit\"\n"
    "or Ctrl-D ends).\n"
    "Exit status: 0 clean, 1 a failed expectation or breach, 2 unusable arguments or files, 4 the module\n"
    "crashed (the line on standard error names the call).";
const char kValidateFooter[] =
    "Exit status: 0 every check passed or was skipped, 1 a check failed, 2 unusable arguments or not a\n"
    "module.";

// A count or a limit: a whole number of 1 or more, refused in words a person reads. Named as the
// help has always named it.
const CLI::Validator kPositive(
    [](std::string& text) -> std::string {
        // An empty string tells CLI11 the value passes, and any other string is the refusal it
        // reports. "0" is refused with the text "\"0\" is no whole number of 1 or more".
        const std::optional<long> number = wholeNumber(text);
        return number && *number >= 1 ? "" : "\"" + text + "\" is no whole number of 1 or more";
    },
    "POSITIVE");

// Holds everything the parse fills in. The option callbacks capture references into it, so it must
// outlive the parse. The subcommand and option pointers are kept so that, after parsing, main can
// ask which command or option was given.
struct command_line {
    CLI::App app{"vorn-host: plays sessions against a script module and checks the host contract", "vorn-host"};
    session_run_options session;
    validate_options validate;
    // Owned by app; set while the options are added and read only after parse.
    CLI::App* rules = nullptr;
    CLI::App* validateCommand = nullptr;
    CLI::Option* web = nullptr;
    std::string webAddress;  // empty when --web names none
    CLI::Option* seed = nullptr;
    // Copied into validate.seed only when --seed was given, so without it the validate options
    // keep their own seed.
    uint32_t seedValue = 0;
    bool version = false;
};

// These options sit on the app itself, not on a subcommand. The positional module stays optional
// to CLI11, so that rules, validate and --version parse without one.
void addSessionOptions(command_line& line) {
    CLI::App& app = line.app;
    session_run_options& run = line.session;
    app.add_option("module", run.module, "the script module to load");
    app.add_option("session", run.sessionFile, "the session file to play");
    app.add_option("--path", run.player.path, "the path the script is created with (empty)");
    app.add_option("--instances", run.player.instances, "play on N script objects at once, interleaved")
        ->check(kPositive);
    CLI::Option* repeat =
        app.add_option("--repeat", run.repeat, "load, play, delete and unload N times")->check(kPositive);
    CLI::Option* quiet = app.add_flag_callback(
        "--quiet", [&run] { run.mode = output_mode::quiet; }, "show only failed expectations and breaches");
    // --quiet and --json both write run.mode, and excludes refuses a command line that gives both.
    app.add_flag_callback(
           "--json", [&run] { run.mode = output_mode::json; },
           "print the exchange and the breaches as one JSON document")
        ->excludes(quiet);
    // Each --rule value is applied as it is parsed. A bad one becomes a ValidationError, which
    // main's catch turns into the unusable-arguments exit. Several may be given, and a later one
    // for the same id replaces the earlier.
    app.add_option_function<std::vector<std::string>>(
        "--rule",
        [&run](const std::vector<std::string>& settings) {
            for (const std::string& setting : settings) {
                std::string error;
                if (!run.rules.set(setting, error)) throw CLI::ValidationError("--rule", error);
            }
        },
        "ID=error|warning|ignore: how much a contract rule weighs (see `vorn-host rules`)");
    // capture_default_str makes the help show the field's starting value as the default.
    app.add_option("--slow-callback-ms", run.player.slowCallbackMs, "a call into the module over N ms is slow")
        ->check(kPositive)
        ->capture_default_str();
    app.add_option("--record", run.recordFile, "save the actions played, with what the module did, as a session");
    CLI::Option* update = app.add_flag("--update", run.update, "rewrite SESSION's expect and answer lines");
    app.add_option("--router", run.routers,
                   std::string(kRouterAssignments) +
                       ": send DEVICE's routes to a router (PATH: the matrix, 0.1.0; nmos: a registry's Query API)");
    app.add_option("--router-timeout-ms", run.routerTimeoutMs, "how long to wait for the router's word")
        ->check(kPositive)
        ->capture_default_str();
    // expected(0, 1) lets --web stand bare. Then webAddress stays empty, and main fills in the
    // default host and port.
    line.web = app.add_option("--web", line.webAddress,
                              "after SESSION, serve a page that shows and plays the panels on ADDRESS:PORT, "
                              "ADDRESS, or PORT on loopback (127.0.0.1:8080; its Quit or Ctrl-C ends it). Every "
                              "request needs the run's token")
                   ->expected(0, 1);
    app.add_option("--web-token-file", run.webTokenFile, "the token in FILE's first line instead of a random one")
        ->needs(line.web);
    // A web page after the session is refused together with replaying it several times or
    // rewriting the session file.
    line.web->excludes(repeat)->excludes(update);
    CLI::Option* failing =
        app.add_option("--fail-allocation", run.failAllocation,
                       "make the module's allocation N fail, as validate's allocation-failure check does")
            ->check(kPositive);
    // Meaningful only with a failure point, so CLI11 refuses it without --fail-allocation.
    app.add_flag("--fail-from-then-on", run.failFromThenOn, "with --fail-allocation: every allocation after N too")
        ->needs(failing);
    app.add_flag("--version", line.version, "print the version and end");
}

// The validate subcommand's options fill validate_options. The one exception is --seed, which goes
// to line.seedValue so main can tell whether it was given.
void addValidateCommand(command_line& line) {
    validate_options& checks = line.validate;
    CLI::App* validate = line.app.add_subcommand("validate", "run the named checks on a module (see --list)");
    validate->footer(kValidateFooter);
    validate->add_option("module", checks.module, "the script module to check (not with --list)");
    validate->add_option("--panel-dir", checks.panelDirs, "also look for panel files here");
    line.seed = validate->add_option("--seed", line.seedValue, "the random session's seed (a new one each run)");
    validate->add_option("--include", checks.include, "run only these checks")->delimiter(',');
    validate->add_option("--exclude", checks.exclude, "leave these checks out")->delimiter(',');
    validate->add_flag("--list", checks.list, "name the checks and what each checks");
    validate->add_flag("--json", checks.json, "print the outcome as one JSON document");
    validate->add_option("--junit", checks.junitFile, "also write the outcome as a JUnit file");
    validate
        ->add_option("--reproducers", checks.reproducers,
                     "write failing checks' sessions into FOLDER (default: the --junit file's folder, or a new "
                     "temporary folder, named in the output)")
        ->type_name("FOLDER");
    validate->add_flag("--verbose", checks.verbose, "also show what passing checks' processes said");
    validate->add_option("--timeout", checks.timeLimitMs, "the processor time in ms a check may use")
        ->check(kPositive)
        ->capture_default_str();
    // How a check gets a process of its own, vorn-host started again: not for people.
    validate->add_option("--run-check", checks.runCheck)->group("");
    validate->add_option("--outcome-file", checks.outcomeFile)->group("")->needs("--run-check");
    CLI::Option* point =
        validate->add_option("--fail-allocation", checks.failAllocation)->group("")->needs("--run-check");
    validate->add_flag("--fail-from-then-on", checks.failFromThenOn)->group("")->needs(point);
    line.validateCommand = validate;
}

// The rules CLI11 cannot state: what a session run needs, whose module is required only when
// no command is named.
void checkSessionRules(const command_line& line) {
    const session_run_options& run = line.session;
    if (run.module.empty()) throw CLI::RequiredError("module");
    if (run.repeat > 1 && !run.sessionFile) throw CLI::ValidationError("--repeat", "needs a session file");
    if (run.update && (!run.sessionFile || run.player.instances > 1)) {
        throw CLI::ValidationError("--update", "needs a session file, played once on one instance");
    }
}

}  // namespace

int main(int argc, char** argv) {
    command_line line;
    line.app.footer(kFooter);
    // CLI11 is also told that at most one subcommand may be named, and none is required.
    line.app.allow_windows_style_options(false);  // "/path" is a path, as on every platform
    addSessionOptions(line);
    addValidateCommand(line);
    line.rules = line.app.add_subcommand("rules", "list the contract rules with their severities");
    line.app.require_subcommand(0, 1);
    try {
        line.app.parse(argc, argv);
        // A session run's checks apply only when none of --version, rules or validate was given.
        const bool commandNamed = line.version || line.rules->parsed() || line.validateCommand->parsed();
        if (!commandNamed) checkSessionRules(line);
        // The module is required for validate unless --list asks only for the check names.
        if (line.validateCommand->parsed() && !line.validate.list && line.validate.module.empty()) {
            throw CLI::RequiredError("module");
        }
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help or the error and returns CLI11's code. That code is 0 for
        // --help, which CLI11 raises as a ParseError, so help ends clean and every real parse
        // failure ends as unusable.
        return line.app.exit(e) == 0 ? kExitClean : kExitUnusable;
    }
    // --version is handled before any subcommand, so it wins even when one is named.
    if (line.version) {
        std::cout << "vorn-host " << VORN_VERSION << "\n";
        return kExitClean;
    }
    if (line.validateCommand->parsed()) {
        // The seed is set only when --seed appeared on the command line.
        if (*line.seed) line.validate.seed = line.seedValue;
        return runValidate(line.validate);
    }
    if (line.rules->parsed()) {
        // This prints the table's default severities: --rule settings fill the session run's
        // rule_settings and are not consulted here.
        for (const contract_rule& rule : contractRules()) {
            std::cout << rule.id << "  " << severityName(rule.severity) << "  " << rule.description << "\n";
        }
        return kExitClean;
    }
    // A bare --web falls back to kWebHost and kWebPort joined with a colon.
    if (*line.web)
        line.session.web = line.webAddress.empty() ? kWebHost + (":" + std::to_string(kWebPort)) : line.webAddress;
    // With no session file, runSessions reads actions from standard input, as the footer says.
    return runSessions(line.session, std::cin, std::cout, std::cerr);
}

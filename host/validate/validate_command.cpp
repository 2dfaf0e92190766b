/*
 * Runs the validate command: it picks checks by --include and --exclude, then either lists them or
 * runs each in a separate process through runApart. It records each check's outcome and time,
 * prints the results for people or as JSON, and can also write a JUnit file. The same entry is
 * reached again in the child process with --run-check and --outcome-file. There runOneCheckHere
 * runs the one check in place under a crash guard and writes the encoded outcome for the parent.
 * checkArguments rebuilds the child's command line from the parent's module, seed, time limit and
 * panel folders.
 */
#include "validate_command.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>

#include "checks.h"
#include "exit_status.h"
#include "isolated_run.h"
#include "module_exports.h"
#include "text_files.h"
#include "validate_reports.h"

namespace vorn_host {

namespace {

bool listed(const std::vector<std::string>& ids, const char* id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The checks that --include and --exclude select, or null naming an unknown id in `error`.
std::optional<std::vector<const validate_check*>> selectChecks(const validate_options& options, std::string& error) {
    // Every id in both lists must name a known check, so an unknown id stops the run even where
    // the other list would have dropped it.
    for (const auto* ids : {&options.include, &options.exclude}) {
        for (const std::string& id : *ids) {
            const auto& all = validateChecks();
            if (std::none_of(all.begin(), all.end(), [&](const validate_check& c) { return id == c.id; })) {
                error = "no check named " + id + " (vorn-host validate --list)";
                return std::nullopt;
            }
        }
    }
    std::vector<const validate_check*> selected;
    for (const validate_check& check : validateChecks()) {
        // An empty include list means every check. Exclude wins over include, and the selection
        // keeps the order of validateChecks().
        if (!options.include.empty() && !listed(options.include, check.id)) continue;
        if (listed(options.exclude, check.id)) continue;
        selected.push_back(&check);
    }
    return selected;
}

uint32_t seedFromClock() {
    // The steady clock's tick count, cut to 32 bits. The seed goes into the report, so a run can
    // be repeated with --seed.
    return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The arguments that run one check in a new vorn-host process, as the parent's were given.
std::vector<std::string> checkArguments(const validate_check& check, const validate_options& options,
                                        const check_context& context) {
    // Only the panel folders the user gave are passed on; the child appends the module's own
    // folder itself, so passing it here would list it twice.
    std::vector<std::string> arguments = {"validate",    options.module,
                                          "--run-check", check.id,
                                          "--seed",      std::to_string(context.seed),
                                          "--timeout",   std::to_string(context.timeLimitMs)};
    for (const std::string& folder : options.panelDirs) {
        arguments.push_back("--panel-dir");
        arguments.push_back(folder);
    }
    return arguments;
}

// In that process: the one check, its outcome written for the parent. A crash in the module ends
// the process with the line that names the call, which the parent reads.
int runOneCheckHere(const std::vector<const validate_check*>& selected, check_context context,
                    const std::string& outcomeFile) {
    // Set before the check runs, so that where the platform supports it an unhandled exception
    // ends the process with its own code.
    endOnUnhandledException();
    // Exactly one selected check and an outcome file are both needed, since the parent reads the
    // outcome from that file.
    if (selected.size() != 1 || outcomeFile.empty()) {
        std::cerr << "vorn-host validate: --run-check needs one check's id and --outcome-file\n";
        return kExitUnusable;
    }
    crash_guard crashes(context.modulePath);
    context.crashes = &crashes;
    // The check's failure travels in the outcome, while the exit status only says whether the
    // outcome file was written.
    const check_outcome outcome = runHere([&] { return selected.front()->run(context); });
    std::ofstream file(outcomeFile, std::ios::binary);
    file << encodeOutcome(outcome);
    return file ? kExitClean : kExitUnusable;
}

}  // namespace

int runValidate(const validate_options& options) {
    std::string error;
    validate_options chosen = options;
    // --run-check narrows the selection to that one id and ignores any exclusions.
    if (!options.runCheck.empty()) chosen.include = {options.runCheck}, chosen.exclude.clear();
    const auto selected = selectChecks(chosen, error);
    if (!selected) {
        std::cerr << "vorn-host validate: " << error << "\n";
        return kExitUnusable;
    }
    if (options.list) {
        for (const validate_check* check : *selected) std::cout << check->id << "  " << check->description << "\n";
        return kExitClean;
    }
    if (options.module.empty()) {
        std::cerr << "vorn-host validate: a module is needed\n";
        return kExitUnusable;
    }
    // Only the parent probes the module's exports; the child trusts that its parent already did.
    if (options.runCheck.empty()) {
        // What is no module at all is said once, not by every check that tries to load it.
        if (!moduleExports(options.module, error)) {
            std::cerr << "vorn-host validate: " << options.module << ": not a module (" << error << ")\n";
            return kExitUnusable;
        }
    }
    check_context context;
    context.modulePath = options.module;
    context.panelDirs = options.panelDirs;
    context.panelDirs.push_back(directoryOf(options.module));
    // The seed is fixed once, so every check and every child process gets the same value.
    context.seed = options.seed ? *options.seed : seedFromClock();
    context.timeLimitMs = options.timeLimitMs;

    if (!options.runCheck.empty()) {
        context.checkArguments = checkArguments(*selected->front(), options, context);
        // An allocation point to fail is only set in the child, where the one check runs here.
        if (options.failAllocation)
            context.failingPoint = allocation_point{options.failAllocation, options.failFromThenOn};
        return runOneCheckHere(*selected, context, options.outcomeFile);
    }

    std::vector<check_result> results;
    for (const validate_check* check : *selected) {
        const auto start = std::chrono::steady_clock::now();
        context.checkArguments = checkArguments(*check, options, context);
        // The time taken includes starting the separate process.
        check_outcome outcome =
            runApart([&] { return check->run(context); }, context.checkArguments, context.timeLimitMs);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        results.push_back({check, std::move(outcome), took.count()});
    }
    if (options.json) {
        std::cout << asJson(results, options.module, context.seed).dump(2) << "\n";
    } else {
        // Without --reproducers, failing sessions go to the JUnit file's folder when a JUnit file
        // is asked for.
        const std::string reproducers = options.reproducers.empty() && !options.junitFile.empty()
                                            ? directoryOf(options.junitFile)
                                            : options.reproducers;
        printForPeople(results, {options.module, context.seed, reproducers, options.verbose});
    }
    // A JUnit file that cannot be written gives exit 2, even when checks failed.
    if (!options.junitFile.empty() && !writeJunit(options.junitFile, results, context.seed)) {
        std::cerr << "vorn-host validate: cannot write " << options.junitFile << "\n";
        return kExitUnusable;
    }
    return anyFailed(results) ? kExitProblems : kExitClean;
}

}  // namespace vorn_host

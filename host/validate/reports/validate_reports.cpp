/*
 * Turns the finished check results into one of three reports: lines for people on standard output,
 * a JSON document, or a JUnit XML file. When a check fails with a session, printForPeople also
 * writes that session to a reproducer file. It picks the folder once, at the first such failure,
 * so a run with no session to save creates no folder. anyFailed sets the JSON "passed" field, and
 * skipped checks do not count as failures.
 */
#include "validate_reports.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vorn_host {

// Only fail counts. Skips do not, and an empty list gives false.
bool anyFailed(const std::vector<check_result>& results) {
    return std::any_of(results.begin(), results.end(),
                       [](const check_result& r) { return r.outcome.status == check_status::fail; });
}

namespace {

const size_t kMostLinesSaid = 20;

// The folder that reproducers go to: the one named, or a new one in the temporary folder.
std::string reproducerFolder(const people_report& how) {
    if (!how.reproducers.empty()) return how.reproducers;
    // The steady clock's count, taken modulo 1000000007, lets runs with the same seed get
    // different folder names, for example vorn-host-reproducers-7-123456. It is not a date.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("vorn-host-reproducers-" + std::to_string(how.seed) + "-" +
                                          std::to_string(static_cast<unsigned long long>(stamp) % 1000000007ULL));
    return folder.string();
}

// A failing check's session, written to a file in `folder` (made when missing); empty when it
// cannot be written.
std::string writeSession(const check_result& result, const std::string& folder, uint32_t seed) {
    // The error_code overload keeps a folder that cannot be made from throwing. That failure shows
    // up instead when the file will not open, and the result is empty.
    std::error_code madeNot;
    std::filesystem::create_directories(folder, madeNot);
    // The name is the check id and the seed, so running the same check again with the same seed
    // overwrites the earlier file.
    const std::filesystem::path file =
        std::filesystem::path(folder) / (std::string(result.check->id) + "-" + std::to_string(seed) + ".session");
    std::ofstream out(file, std::ios::binary);
    out << "# " << result.check->id << ", seed " << seed << ": " << result.outcome.reason << "\n"
        << result.outcome.session;
    // The stream's state is false when opening or any write failed, and then the caller is told
    // nothing was written.
    return out ? file.string() : "";
}

// What a check's process said, indented under its line: the last lines, when there are many. The
// line that names a crash is the reason already, and is not said twice.
void printSaid(const check_outcome& outcome) {
    std::vector<std::string> lines;
    std::istringstream said(outcome.said);
    for (std::string line; std::getline(said, line);) {
        // Strips a trailing carriage return, so output with Windows line endings still matches the
        // reason below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Empty lines are dropped. So is any line containing the reason, because the crash line is
        // already the reason.
        if (!line.empty() && line.find(outcome.reason) == std::string::npos) lines.push_back(line);
    }
    if (lines.empty()) return;
    const size_t first = lines.size() > kMostLinesSaid ? lines.size() - kMostLinesSaid : 0;
    std::cout << "     its process said";
    if (first > 0) std::cout << " (the last " << kMostLinesSaid << " of " << lines.size() << " lines)";
    std::cout << ":\n";
    for (size_t i = first; i < lines.size(); ++i) std::cout << "       " << lines[i] << "\n";
}

}  // namespace

void printForPeople(const std::vector<check_result>& results, const people_report& how) {
    int failed = 0, skipped = 0;
    std::string folder;
    for (const check_result& r : results) {
        const check_outcome& o = r.outcome;
        std::cout << (o.status == check_status::pass   ? "PASS "
                      : o.status == check_status::skip ? "SKIP "
                                                       : "FAIL ")
                  << r.check->id << ": " << r.check->description;
        if (!o.reason.empty()) std::cout << " (" << o.reason << ")";
        std::cout << "\n";
        if (o.status == check_status::skip) ++skipped;
        // A failing check's output is always shown. Other checks' output is shown only with
        // verbose.
        if (o.status == check_status::fail || how.verbose) printSaid(o);
        if (o.status != check_status::fail) continue;
        ++failed;
        std::cout << "     hint: " << r.check->hint << "\n";
        if (o.session.empty()) continue;
        std::cout << "     session that reproduces it (replay: --seed " << how.seed << "):\n" << o.session;
        // The folder is chosen at the first failure that has a session and is then reused, so
        // every reproducer of one run lands in one folder.
        if (folder.empty()) folder = reproducerFolder(how);
        const std::string file = writeSession(r, folder, how.seed);
        if (file.empty()) {
            std::cout << "     it could not be written to " << folder << "\n";
        } else {
            // The replay command adds the outcome's replay options, such as " --fail-allocation
            // 3", after the session file.
            std::cout << "     written to " << file << "; run: vorn-host " << how.module << " " << file
                      << r.outcome.replay << "\n";
        }
    }
    // The passed count is derived: 10 results with 1 failed and 2 skipped show 7 passed.
    std::cout << results.size() << " checks: " << results.size() - failed - skipped << " passed, " << failed
              << " failed, " << skipped << " skipped (seed " << how.seed << ")\n";
}

nlohmann::json asJson(const std::vector<check_result>& results, const std::string& module, uint32_t seed) {
    nlohmann::json checks = nlohmann::json::array();
    for (const check_result& r : results) {
        checks.push_back({{"id", r.check->id},
                          {"description", r.check->description},
                          {"status", statusName(r.outcome.status)},
                          {"reason", r.outcome.reason},
                          {"hint", r.check->hint},
                          {"session", r.outcome.session},
                          {"said", r.outcome.said},
                          {"seconds", r.seconds}});
    }
    // "passed" is true unless some check failed, so a run of only skips passes. The replay options
    // are not part of this document.
    return {{"module", module}, {"seed", seed}, {"passed", !anyFailed(results)}, {"checks", checks}};
}

namespace {

// Escapes &, <, > and ". Control characters other than newline and tab, carriage return included,
// become '?', because XML 1.0 text cannot hold most of them. Bytes from 0x80 up pass unchanged, so
// UTF-8 survives.
std::string xmlText(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (c < 0x20 && c != '\n' && c != '\t') {
                out += '?';
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

}  // namespace

bool writeJunit(const std::string& file, const std::vector<check_result>& results, uint32_t seed) {
    int failures = 0, skipped = 0;
    double seconds = 0;
    for (const check_result& r : results) {
        // Each bool adds 0 or 1. The suite time is the sum of the checks' seconds.
        failures += r.outcome.status == check_status::fail;
        skipped += r.outcome.status == check_status::skip;
        seconds += r.seconds;
    }
    std::ofstream out(file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<testsuites>\n<testsuite name=\"vorn-host validate\" tests=\"" << results.size() << "\" failures=\""
        << failures << "\" errors=\"0\" skipped=\"" << skipped << "\" time=\"" << seconds << "\">\n"
        << "  <properties><property name=\"seed\" value=\"" << seed << "\"/></properties>\n";
    for (const check_result& r : results) {
        out << "  <testcase classname=\"validate\" name=\"" << r.check->id << "\" time=\"" << r.seconds << "\">";
        if (r.outcome.status == check_status::fail) {
            // The reason becomes the message attribute. The hint, and the session when there is
            // one, form the failure's body.
            out << "<failure message=\"" << xmlText(r.outcome.reason) << "\">" << xmlText(r.check->hint)
                << (r.outcome.session.empty() ? "" : "\n" + xmlText(r.outcome.session)) << "</failure>";
        } else if (r.outcome.status == check_status::skip) {
            out << "<skipped message=\"" << xmlText(r.outcome.reason) << "\"/>";
        }
        out << "</testcase>\n";
    }
    out << "</testsuite>\n</testsuites>\n";
    // False when the file could not be opened or any write failed.
    return static_cast<bool>(out);
}

}  // namespace vorn_host

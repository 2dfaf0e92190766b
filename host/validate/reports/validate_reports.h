#pragma once
// What `vorn-host validate` shows once its checks have run: one line a check for people, one JSON
// document, or a JUnit file for CI dashboards. Each reads the same results and writes nothing else.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "checks.h"

namespace vorn_host {

// One check's outcome, as the run that made it saw it.
struct check_result {
    const validate_check* check;
    check_outcome outcome;
    double seconds;
};

// How the lines for people are written.
struct people_report {
    std::string module;
    uint32_t seed = 0;
    // Where a failing check's session goes, for `vorn-host MODULE SESSION`: this folder, or when
    // empty a new temporary folder, made only when there is a session to write.
    std::string reproducers;
    // Also what passing checks' processes said on standard error; a failing check's is always shown.
    bool verbose = false;
};

// PASS/SKIP/FAIL lines, a failing check's hint, what its process said, its session and the file
// that holds it, and a closing count.
void printForPeople(const std::vector<check_result>& results, const people_report& how);
nlohmann::json asJson(const std::vector<check_result>& results, const std::string& module, uint32_t seed);
// False when the file cannot be written.
bool writeJunit(const std::string& file, const std::vector<check_result>& results, uint32_t seed);

bool anyFailed(const std::vector<check_result>& results);

}  // namespace vorn_host

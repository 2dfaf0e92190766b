/*
 * Holds the parts of isolated running that need no second process: runHere turns an escaping
 * exception into a failed outcome, and crashNamedIn finds the crash line in a process's standard
 * error.
 */
#include "isolated_run.h"

#include <string>

namespace vorn_host {

check_outcome runHere(const std::function<check_outcome()>& work) {
    try {
        return work();
    } catch (const std::exception& e) {
        return check_outcome::failed(std::string("an exception reached the host: ") + e.what());
    } catch (...) {
        return check_outcome::failed("an exception reached the host");
    }
}

// Walks the lines from the last one back and returns the last line that starts with "vorn-host: "
// and contains " crashed (", with the prefix removed. For example, "x\nvorn-host: f crashed
// (11)\n" gives "f crashed (11)".
std::string crashNamedIn(const std::string& said) {
    const std::string kSpeaker = "vorn-host: ";
    size_t end = said.size();
    while (end > 0) {
        const size_t start = said.rfind('\n', end - 1);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        const std::string line = said.substr(from, end - from);
        if (line.rfind(kSpeaker, 0) == 0 && line.find(" crashed (") != std::string::npos) {
            return line.substr(kSpeaker.size());
        }
        if (from == 0) break;
        end = from - 1;
    }
    return "";
}

}  // namespace vorn_host

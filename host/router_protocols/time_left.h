#pragma once
// What the socket library is told of a deadline: the whole milliseconds left until it, none once
// it has passed. The links keep deadlines; the library takes waits.
#include <chrono>

namespace vorn_host {

inline long long millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left < 0 ? 0 : left;
}

}  // namespace vorn_host

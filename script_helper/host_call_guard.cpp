#include "host_call_guard.h"

#include <cstdio>

#include "debug_output.h"

namespace {

// A host call that failed inside the module: "out of memory in callback code 3".
const char kOutOfMemoryTrace[] = "out of memory";
const char kFailureTrace[] = "failure";
const char kFailedCallTrace[] = "%s in %s";
const char kFailedCallWithCodeTrace[] = "%s in %s code %d";

}  // namespace

void traceFailedHostCall(const host_entry& entry, bool outOfMemory) noexcept {
    char text[96];
    const char* failure = outOfMemory ? kOutOfMemoryTrace : kFailureTrace;
    if (entry.hasCode) {
        std::snprintf(text, sizeof text, kFailedCallWithCodeTrace, failure, entry.name, entry.code);
    } else {
        std::snprintf(text, sizeof text, kFailedCallTrace, failure, entry.name);
    }
    platformDebugOutput(text);
}

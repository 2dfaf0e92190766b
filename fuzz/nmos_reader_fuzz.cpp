// The NMOS readers on any text a registry or a node might send: each gives what it holds or
// nothing, never a port without an id, and the numbering they feed keeps every number to one
// resource.
#include <cstdint>
#include <string>

#include "nmos_numbering.h"
#include "nmos_reader.h"

using namespace vorn_host::nmos;

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    port_numbering numbering;
    if (const auto ports = readPorts(text, why)) {
        require(ports->size() <= kMostResources);
        for (const port_resource& port : *ports) require(isId(port.id));
        numbering.takeAll(*ports);
        require(numbering.count() <= static_cast<int>(ports->size()));
        for (int number = 0; number < numbering.count(); ++number) {
            require(numbering.numberOf(numbering.at(number)->id) == number);
        }
    } else {
        require(!why.empty());
    }
    if (const auto read = readGrain(text, why)) {
        for (const port_change& change : read->changes) {
            require(isId(change.id));
            if (change.now) require(isId(change.now->id));
            if (change.now)
                numbering.take(*change.now);
            else
                numbering.remove(change.id);
        }
    }
    readVersions(text);
    readConnectionApi(text);
    readSubscriptionAddress(text);
    readFlowFormat(text);
    readActive(text);
    readError(text);
    return 0;
}

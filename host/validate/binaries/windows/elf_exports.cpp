// Windows has no ELF definitions, and a Windows build loads DLLs alone: ELF files are read by the
// Linux build only.
#include "elf_exports.h"

namespace vorn_host {

std::optional<std::vector<std::string>> elfExportedSymbols(const std::string&, std::string& error) {
    error = "not a PE image, the only kind of module this build loads";
    return std::nullopt;
}

}  // namespace vorn_host

/*
 * Lists a module's exported names by trying the PE reader first, falling back to the ELF reader
 * only when the file is no PE image, then demangling each name.
 */
#include "module_exports.h"

#include <cstdlib>
#include <cxxabi.h>
#include <fstream>

#include "elf_exports.h"
#include "pe_exports.h"

namespace vorn_host {

std::optional<std::vector<std::string>> moduleExports(const std::string& path, std::string& error) {
    if (!std::ifstream(path, std::ios::binary)) {
        error = "no such file, or it cannot be read";
        return std::nullopt;
    }
    std::string notPe;
    std::optional<std::vector<std::string>> names = peExportedSymbols(path, notPe);
    // Any other error means the file is a PE image that could not be read, so it is reported
    // instead of being tried as ELF.
    if (!names && notPe != kNotAPeImage) return error = notPe, std::nullopt;
    if (!names) names = elfExportedSymbols(path, error);
    if (names) {
        for (std::string& name : *names) name = demangled(name);
    }
    return names;
}

std::string demangled(const std::string& symbol) {
    int status = 0;
    char* readable = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    const std::string name = status == 0 && readable ? readable : symbol;
    std::free(readable);
    return name;
}

}  // namespace vorn_host

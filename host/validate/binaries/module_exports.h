#pragma once
// What a module file offers its host: the names it exports, read from a Windows DLL's PE export
// table or from an ELF shared library's dynamic symbols, as a person reads them.
#include <optional>
#include <string>
#include <vector>

namespace vorn_host {

// The exported names, C++ names demangled; null, with the reason in `error`, when the file is
// missing or is no module this can read.
std::optional<std::vector<std::string>> moduleExports(const std::string& path, std::string& error);

// A C++ symbol as its declaration reads ("_Z3fooi" is "foo(int)"); any other name as it is.
std::string demangled(const std::string& symbol);

}  // namespace vorn_host

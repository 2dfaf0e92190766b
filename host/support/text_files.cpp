/*
 * Reads and writes text files as lists of lines, and answers small questions about paths: a file's
 * folder, whether a path is a folder, and whether a first line starts like an executable.
 */
#include "text_files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace vorn_host {

std::optional<std::vector<std::string>> readLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<std::string> lines;
    // Binary mode leaves a carriage return at the end of each CRLF line, and a last line with no
    // newline is still taken.
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream file(path, std::ios::binary);
    file << joinLines(lines);
    return static_cast<bool>(file);
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool isFolder(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

bool isProgram(const std::string& firstLine) {
    return firstLine.rfind(
               "\x7f"
               "ELF",
               0) == 0 ||
           firstLine.rfind("MZ", 0) == 0;
}

}  // namespace vorn_host

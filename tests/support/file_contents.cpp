/*
 * Reads a whole file in binary mode, so no byte is translated, and gathers the names directly
 * inside one directory without going down into its subdirectories.
 */
#include "tests/support/file_contents.h"

#include <fstream>
#include <iterator>

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::set<std::string> namesIn(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Reading back what a program under test left on disk.
#pragma once

#include <filesystem>
#include <set>
#include <string>

// The bytes of the file at `path`; empty when it cannot be read.
std::string contentsOf(const std::filesystem::path& path);

// The names of the entries of `directory`, sorted.
std::set<std::string> namesIn(const std::filesystem::path& directory);

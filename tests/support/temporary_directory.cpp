/*
 * Creates a uniquely named directory, writes test files into it and removes the whole tree on
 * destruction.
 */
#include "tests/support/temporary_directory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

temporaryDirectory::temporaryDirectory() {
    std::string pattern = std::filesystem::temp_directory_path() / "sprout-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    }
    root = name.data();
}

temporaryDirectory::~temporaryDirectory() {
    // With an error code, remove_all reports a failed removal without throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::string temporaryDirectory::write(const std::string& name, const std::string& contents) const {
    std::string file = root + "/" + name;
    std::ofstream out(file, std::ios::binary);
    out << contents;
    // Flushing here brings out write errors that the stream's destructor would swallow; a failed
    // open is caught as well.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file);
    }
    return file;
}

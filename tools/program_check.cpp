#include "tools/program_check.h"

#include "app/core/program_file.h"
#include "diagnostics/diagnostics.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

// The bytes as stored: the positions of the diagnostics are in lines of the
// file, so the line ends stay.
bool readWhole(const std::string& path, std::string& contents, std::string& reason) {
    std::ifstream file;
    if (!openProgramFile(path.c_str(), file, reason)) {
        return false;
    }
    errno = 0;
    char chunk[1 << 16];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        contents.append(chunk, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad() || !file.eof()) {
        // A directory opens as a stream but fails on its first read.
        reason = std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

} // namespace

int checkProgramFile(const std::string& path) {
    std::string contents;
    std::string reason;
    if (!readWhole(path, contents, reason)) {
        std::cerr << "sprout-render: cannot open " << path << ": " << reason << '\n';
        return 1;
    }
    const std::vector<programDiagnostic> diagnostics = diagnoseProgram(contents);
    for (const programDiagnostic& diagnostic : diagnostics) {
        std::cout << formatDiagnostic(path, diagnostic) << '\n';
    }
    std::cout << std::flush;
    return diagnostics.empty() ? 0 : 1;
}

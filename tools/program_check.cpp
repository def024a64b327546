#include "tools/program_check.h"

#include "diagnostics/diagnostics.h"
#include "viewer/viewer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace {

// The bytes as stored: the positions of the diagnostics are in lines of the
// file, so the line ends stay.
bool readWhole(const std::string& path, std::string& contents, std::string& reason) {
    std::ifstream file;
    if (!openProgramFile(path.c_str(), file, reason)) {
        return false;
    }
    // Room for the whole file at once: growing by doubling would hold up to
    // three times its size while the bytes are copied over.
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(path, unknown);
    if (!unknown && size < contents.max_size()) {
        contents.reserve(static_cast<std::size_t>(size));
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
    // Written in pieces, so that a full disk or a closed pipe is told, not lost.
    constexpr std::size_t piece = 1 << 16;
    std::string pending;
    bool written = true;
    for (std::size_t at = 0; at < diagnostics.size() && written; ++at) {
        pending += formatDiagnostic(path, diagnostics[at]);
        pending += '\n';
        if (pending.size() >= piece || at + 1 == diagnostics.size()) {
            written = writeWhole(STDOUT_FILENO, pending, reason);
            pending.clear();
        }
    }
    if (!written) {
        std::cerr << "sprout-render: cannot write standard output: " << reason << '\n';
    }
    return diagnostics.empty() && written ? 0 : 1;
}

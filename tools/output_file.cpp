#include "tools/output_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int mostLinksFollowed = 40;

std::string systemReason() {
    return std::strerror(errno);
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The path that a chain of symlinks ends at, whether or not a file is there,
// so that the replacement lands on the target and the links stay.
bool finalPath(std::string path, std::string& result, std::string& reason) {
    for (int hop = 0; hop < mostLinksFollowed; ++hop) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            result = std::move(path);
            return true;
        }
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t size = readlink(path.c_str(), target.data(), PATH_MAX);
        if (size < 0) {
            reason = systemReason();
            return false;
        }
        std::string next(target.data(), static_cast<std::size_t>(size));
        path = !next.empty() && next.front() == '/' ? next : directoryOf(path) + next;
    }
    reason = std::strerror(ELOOP);
    return false;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool startsAsPng(const std::string& path) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    char start[sizeof signature - 1] = {};
    std::ifstream file(path, std::ios::binary);
    return file.read(start, sizeof start) && std::memcmp(start, signature, sizeof start) == 0;
}

} // namespace

outputFile::outputFile(std::string path) : path(std::move(path)) {}

outputFile::~outputFile() {
    if (direct != nullptr) {
        std::fclose(direct);
    }
}

bool outputFile::open(std::string& reason) {
    struct stat status {};
    if (path == "-" || (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))) {
        return openDirect(reason);
    }
    std::string target;
    if (!finalPath(path, target, reason)) {
        return false;
    }
    std::optional<mode_t> mode;
    if (stat(target.c_str(), &status) == 0) {
        mode = status.st_mode & 07777;
    }
    replaced = std::make_unique<replacedFile>(target, mode);
    return replaced->open(reason);
}

bool outputFile::openDirect(std::string& reason) {
    if (path == "-") {
        const int descriptor = dup(STDOUT_FILENO);
        direct = descriptor < 0 ? nullptr : fdopen(descriptor, "wb");
        if (direct == nullptr && descriptor >= 0) {
            close(descriptor);
        }
    } else {
        direct = std::fopen(path.c_str(), "wb");
    }
    if (direct == nullptr) {
        reason = systemReason();
        return false;
    }
    return true;
}

std::FILE* outputFile::stream() const {
    return replaced ? replaced->stream() : direct;
}

bool outputFile::finish(std::string& reason) {
    if (replaced) {
        return replaced->commit(reason);
    }
    const bool flushed = std::fflush(direct) == 0;
    const int cause = errno;
    const bool closed = std::fclose(direct) == 0;
    direct = nullptr;
    if (!flushed || !closed) {
        reason = std::strerror(flushed ? errno : cause);
        return false;
    }
    return true;
}

std::optional<std::string> overwritesTheProgram(const std::string& programPath,
                                                const std::string& picturePath) {
    struct stat program {};
    struct stat picture {};
    if (picturePath == "-" || stat(programPath.c_str(), &program) != 0 ||
        stat(picturePath.c_str(), &picture) != 0) {
        return std::nullopt;
    }
    if (S_ISREG(picture.st_mode) && sameFile(program, picture)) {
        return "it is the program file";
    }
    if (S_ISREG(program.st_mode) && S_ISREG(picture.st_mode) && picture.st_size > 0 &&
        startsAsPng(programPath) && !startsAsPng(picturePath)) {
        return programPath + " is a PNG picture and this is not: are the two swapped?";
    }
    return std::nullopt;
}

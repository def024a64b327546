#include "tools/output_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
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

// Keeps the slash so that a name can be appended: "out/a.png" gives "out/", and "a.png" gives an
// empty string.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The kernel follows a symlink that lies in a sticky folder anyone may write
// only for the link's owner or the folder's, so that one user cannot aim
// another's writes. Links followed by hand keep that rule.
bool followedByTheKernel(const std::string& link, const struct stat& linkStatus,
                         std::string& reason) {
    const std::string folderPath = directoryOf(link);
    struct stat folder {};
    if (stat(folderPath.empty() ? "." : folderPath.c_str(), &folder) != 0) {
        reason = systemReason();
        return false;
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    if (shared && linkStatus.st_uid != geteuid() && linkStatus.st_uid != folder.st_uid) {
        reason = link + " is a symlink of another user in a sticky folder that anyone may "
                        "write: it is not followed";
        return false;
    }
    return true;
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
        if (!followedByTheKernel(path, status, reason)) {
            return false;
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

// A PNG or a GIF, as sprout-render writes them.
bool startsAsPicture(const std::string& path) {
    static const char png[] = "\x89PNG\r\n\x1a\n";
    static const char gif87[] = "GIF87a";
    static const char gif89[] = "GIF89a";
    char start[sizeof png - 1] = {};
    std::ifstream file(path, std::ios::binary);
    file.read(start, sizeof start);
    // A file shorter than a signature can't match it, and one that can't be opened reads 0 bytes
    // and counts as no picture.
    const auto read = static_cast<std::size_t>(file.gcount());
    const auto startsWith = [&](const char* signature, std::size_t size) {
        return read >= size && std::memcmp(start, signature, size) == 0;
    };
    return startsWith(png, sizeof png - 1) || startsWith(gif87, sizeof gif87 - 1) ||
           startsWith(gif89, sizeof gif89 - 1);
}

// What "-" stands for: standard output, which must be open for writing.
bool standardOutputWritable() {
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    // fcntl gives -1 when the descriptor is closed; write-only and read-write both pass.
    return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

} // namespace

outputFile::outputFile(std::string path) : path(std::move(path)) {}

// `direct` is still set only when finish() has not closed it.
outputFile::~outputFile() {
    if (direct != nullptr) {
        std::fclose(direct);
    }
}

bool outputFile::open(std::string& reason) {
    if (path.empty()) {
        reason = std::strerror(ENOENT);
        return false;
    }
    if (path == "-") {
        return openDirect(reason);
    }
    // The links are checked before anything is opened through them.
    std::string target;
    if (!finalPath(path, target, reason)) {
        return false;
    }
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return openDirect(reason);
    }
    std::optional<mode_t> mode;
    if (stat(target.c_str(), &status) == 0) {
        // Renaming over a file needs no right to write it: ask as writing
        // it in place would, so that a file kept read-only stays as it is.
        if (access(target.c_str(), W_OK) != 0) {
            reason = systemReason();
            return false;
        }
        mode = status.st_mode & 07777;
    }
    replaced = std::make_unique<replacedFile>(target, mode);
    return replaced->open(reason);
}

bool outputFile::openDirect(std::string& reason) {
    if (path == "-") {
        if (!standardOutputWritable()) {
            reason = std::strerror(EBADF);
            return false;
        }
        // The stream gets a duplicate, so closing it leaves the process's standard output open.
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

// Needs a successful open() first: without one `direct` is null, which fclose does not accept.
bool outputFile::finish(std::string& reason) {
    if (replaced) {
        return replaced->commit(reason);
    }
    const bool flushed = std::fflush(direct) == 0;
    // fclose may change errno, so the cause of a failed flush is kept; the stream is closed in
    // either case.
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
    const bool toStandardOutput = picturePath == "-";
    // If either file can't be examined, there is no objection; a picture path that does not exist
    // yet ends here.
    if (stat(programPath.c_str(), &program) != 0 ||
        (toStandardOutput ? fstat(STDOUT_FILENO, &picture) : stat(picturePath.c_str(), &picture)) !=
            0) {
        return std::nullopt;
    }
    // Comparing device and inode also finds the program through a hard link or a symlink.
    if (S_ISREG(picture.st_mode) && sameFile(program, picture)) {
        return toStandardOutput ? "standard output is the program file" : "it is the program file";
    }
    // An empty picture file holds nothing to lose, so it raises no objection. A program path
    // naming a PNG with a non-empty text file as the picture does.
    if (!toStandardOutput && S_ISREG(program.st_mode) && S_ISREG(picture.st_mode) &&
        picture.st_size > 0 && startsAsPicture(programPath) && !startsAsPicture(picturePath)) {
        return programPath + " is a picture and this is not: are the two swapped?";
    }
    return std::nullopt;
}

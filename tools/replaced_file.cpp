/*
 * Makes a finished file appear at its path in one step. The caller runs open, writes through
 * stream and then calls commit; without a successful commit the destructor discards the temporary
 * file. Interrupt cleanup is armed when that file is created and disarmed once it is renamed or
 * removed, with a cleanupSignalsHeld alive across each of these changes.
 */
#include "tools/replaced_file.h"

#include "tools/interrupt_cleanup.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Call it right after the failure, before another library call can change errno.
std::string systemReason() {
    return std::strerror(errno);
}

// mkstemp makes the file private; the finished file gets the permissions
// that creating it directly would have given.
mode_t creationMode() {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

constexpr char temporarySuffix[] = ".partial-XXXXXX";

// The final path with the suffix, its name cut short where a long name with
// the suffix would be longer than the directory allows.
std::vector<char> temporaryPattern(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string directory = nameStart == 0 ? "." : path.substr(0, nameStart);
    const long longest = pathconf(directory.c_str(), _PC_NAME_MAX);
    const std::size_t allowed = longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
    // Leaves out the terminating zero: 15 bytes, so a limit of 255 keeps at most 240 bytes of the
    // name.
    const std::size_t suffixSize = sizeof temporarySuffix - 1;
    std::size_t nameSize = path.size() - nameStart;
    if (nameSize + suffixSize > allowed && allowed > suffixSize) {
        nameSize = allowed - suffixSize;
    }
    std::vector<char> pattern(path.begin(), path.begin() + nameStart + nameSize);
    pattern.insert(pattern.end(), temporarySuffix, temporarySuffix + sizeof temporarySuffix);
    return pattern;
}

} // namespace

replacedFile::replacedFile(std::string path, std::optional<mode_t> mode)
    : path(std::move(path)), mode(mode) {}

replacedFile::~replacedFile() {
    if (!committed) {
        discard();
    }
}

bool replacedFile::open(std::string& reason) {
    std::vector<char> name = temporaryPattern(path);
    int descriptor = -1;
    {
        const cleanupSignalsHeld held;
        descriptor = mkstemp(name.data());
        if (descriptor >= 0) {
            armInterruptCleanup(name.data());
        }
    }
    if (descriptor < 0) {
        reason = systemReason();
        return false;
    }
    // Set before fdopen, so that discard removes the file if fdopen fails.
    temporaryPath = name.data();
    file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        reason = systemReason();
        ::close(descriptor);
        return false;
    }
    return true;
}

bool replacedFile::commit(std::string& reason) {
    // The flush comes first because fsync covers only what has left the stream's buffer.
    const bool written = std::fflush(file) == 0 &&
                         fchmod(fileno(file), mode.value_or(creationMode())) == 0 &&
                         fsync(fileno(file)) == 0;
    if (!written) {
        reason = systemReason();
        return false;
    }
    const int closed = std::fclose(file);
    // fclose ends the stream even when it fails, so discard must not close it again.
    file = nullptr;
    if (closed != 0) {
        reason = systemReason();
        return false;
    }
    const cleanupSignalsHeld held;
    if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        reason = systemReason();
        return false;
    }
    disarmInterruptCleanup();
    committed = true;
    return true;
}

void replacedFile::discard() {
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    if (!temporaryPath.empty()) {
        const cleanupSignalsHeld held;
        std::remove(temporaryPath.c_str());
        disarmInterruptCleanup();
    }
}

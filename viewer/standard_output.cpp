/*
 * Fills closed standard descriptors with /dev/null and writes a whole byte string to a descriptor,
 * through system calls that report failure in errno.
 */
#include "viewer/viewer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

void keepStandardDescriptorsTaken() {
    // Going upwards matters: the lower numbers are already taken when open looks for the lowest
    // free one.
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            // open returns the lowest free number, which is this one.
            const int taken = open("/dev/null", O_RDONLY);
            if (taken >= 0 && taken != descriptor) {
                close(taken);
            }
        }
    }
}

bool writeWhole(int descriptor, std::string_view bytes, std::string& reason) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            reason = std::strerror(errno);
            return false;
        }
        // After 4 of 10 bytes, the next write starts at the fifth.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

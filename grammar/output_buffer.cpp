/*
 * Allocates a string's memory, asks for huge pages, then sets its length.
 */
#include "grammar/output_buffer.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;

void preferHugePages(std::string& buffer) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (buffer.capacity() < 4 * hugePage) {
        return;
    }
    auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    // Start rounds up and end down, keeping the hint inside the buffer: 3 to 13 MiB gives 4 to 12.
    std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    std::uintptr_t last = (begin + buffer.capacity()) & ~(hugePage - 1);
    if (first < last) {
        // Only a hint: without it the pages are simply small.
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#else
    (void)buffer;
#endif
}

} // namespace

std::string outputOfLength(std::size_t length) {
    std::string buffer;
    buffer.reserve(length);
    // Must precede resize, whose zero fill touches the pages and would fault them in small.
    preferHugePages(buffer);
    buffer.resize(length);
    return buffer;
}

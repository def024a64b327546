#include "grammar/text_limit.h"

#include <unistd.h>

#include <new>

std::size_t longestRewrite() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return static_cast<std::size_t>(-1);
    }
    return static_cast<std::size_t>(pages) / 4 * static_cast<std::size_t>(pageSize);
}

void refuseLongerThan(std::size_t limit, std::size_t length) {
    if (length > limit) {
        throw std::bad_alloc();
    }
}

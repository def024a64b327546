#include "grammar/text_limit.h"

#include <unistd.h>

std::size_t longestRewrite() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return std::numeric_limits<std::size_t>::max() - 1;
    }
    // Counted in pages first: on a 32-bit size_t the bytes may not fit.
    const std::size_t quarter = static_cast<std::size_t>(pages) / 4;
    if (quarter > std::numeric_limits<std::size_t>::max() / static_cast<std::size_t>(pageSize)) {
        return std::numeric_limits<std::size_t>::max() - 1;
    }
    return quarter * static_cast<std::size_t>(pageSize);
}

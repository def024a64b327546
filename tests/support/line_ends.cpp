/*
 * Copies the bytes in one pass, keeping a carriage return that no line feed follows: "a\r\r\nb"
 * becomes "a\rb".
 */
#include "tests/support/line_ends.h"

#include <cstddef>

std::string withoutLineEnds(const std::string& bytes) {
    std::string joined;
    joined.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
        } else if (bytes[i] != '\n') {
            joined += bytes[i];
        }
    }
    return joined;
}

/*
 * Builds the complaint for a rewrite refused for its length, reading a needed length equal to the
 * largest size_t as one that did not fit.
 */
#include "app/core/refusal_message.h"

#include <limits>

std::string refusalMessage(std::string_view program, const rewriteTooLong& refusal) {
    const bool fits = refusal.needed() != std::numeric_limits<std::size_t>::max();
    std::string line(program);
    line += ": the rewrite would need ";
    line += fits ? "" : "more than ";
    line += std::to_string(refusal.needed());
    line += " characters, more than the limit of ";
    line += std::to_string(refusal.limit());
    line += ": the text stays as it was\n";
    return line;
}

#include "grammar/grammar.h"
#include "grammar/rule_walk.h"

#include <algorithm>
#include <cstdint>

namespace {

struct plainText {
    std::string_view chars;

    std::size_t find(char c, std::size_t from) const { return chars.find(c, from); }
    std::size_t findBefore(char c, std::size_t from, std::size_t limit) const {
        return chars.substr(0, std::min(limit, chars.size())).find(c, from);
    }
    std::string read(ruleSpan span) const {
        return std::string(chars.substr(span.start, span.length));
    }
};

template <template <class> class walk> std::string lookUp(std::string_view text, int index) {
    plainText source{text};
    walk<plainText> steps(source);
    if (!walkTo(steps, index)) {
        return "end";
    }
    return source.read(steps.span());
}

} // namespace

// Counted in blocks small enough for a one-byte count, which the compiler
// turns into wide compares.
int ruleCount(std::string_view text) {
    constexpr std::size_t block = 255;
    long count = 0;
    for (std::size_t at = 0; at < text.size(); at += block) {
        std::uint8_t inBlock = 0;
        for (char c : text.substr(at, block)) {
            inBlock += c == ';';
        }
        count += inBlock;
    }
    return static_cast<int>(count);
}

std::string ruleKey(std::string_view text, int index) {
    return lookUp<keyWalk>(text, index);
}

std::string ruleValue(std::string_view text, int index) {
    return lookUp<valueWalk>(text, index);
}

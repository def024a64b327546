#include "grammar/rules.h"
#include "grammar/grammar.h"

#include <algorithm>
#include <cstring>

namespace {

struct plainText {
    std::string_view chars;

    std::size_t find(char c, std::size_t from) const { return chars.find(c, from); }
    std::size_t findBefore(char c, std::size_t from, std::size_t limit) const {
        return chars.substr(0, std::min(limit, chars.size())).find(c, from);
    }
};

template <template <class> class walk> std::string lookUp(std::string_view text, int index) {
    const plainText source{text};
    walk<plainText> steps(source);
    if (!walkTo(steps, index)) {
        return std::string(endWord);
    }
    const ruleSpan span = steps.span();
    return std::string(text.substr(span.start, span.length));
}

} // namespace

// guarded by bench/grammar_families_bench.cpp: BM_shortBranchClick, BM_endWords
// Every click counts the whole text; a count wider than an int wraps, as a
// count kept in one would. memchr skips the long stretches without a ";",
// and the block from each ";" it finds is counted with a one-byte count,
// which the compiler widens to many characters at once: a memchr call for
// each ";" cost a text with one every few characters most of its click.
int ruleCount(std::string_view text) {
    constexpr std::size_t block = 255;
    unsigned count = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (const void* found = std::memchr(at, ';', static_cast<std::size_t>(end - at))) {
        at = static_cast<const char*>(found);
        const char* const to = at + std::min(block, static_cast<std::size_t>(end - at));
        unsigned char inBlock = 0;
        for (; at < to; ++at) {
            inBlock = static_cast<unsigned char>(inBlock + (*at == ';' ? 1 : 0));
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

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

// guarded by bench/grammar_families_bench.cpp: BM_shortBranchClick
// Every click counts the whole text; a count wider than an int wraps, as a
// count kept in one would.
int ruleCount(std::string_view text) {
    unsigned count = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (const void* found = std::memchr(at, ';', static_cast<std::size_t>(end - at))) {
        ++count;
        at = static_cast<const char*>(found) + 1;
    }
    return static_cast<int>(count);
}

std::string ruleKey(std::string_view text, int index) {
    return lookUp<keyWalk>(text, index);
}

std::string ruleValue(std::string_view text, int index) {
    return lookUp<valueWalk>(text, index);
}

/*
 * Counts a text's rules by its semicolons and reads the key or value at an index. Both lookups
 * wrap the text in a view, let a walk step to the index and copy out the span it stands on.
 * Nothing is kept between calls, so each lookup walks from the start.
 */
#include "grammar/grammar.h"
#include "grammar/rule_walk.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct plainText {
    std::string_view chars;

    std::size_t find(char c, std::size_t from) const { return chars.find(c, from); }
    std::size_t findBefore(char c, std::size_t from, std::size_t limit) const {
        // Cutting the view first makes a match at or past the limit a failed search.
        return chars.substr(0, std::min(limit, chars.size())).find(c, from);
    }
    std::string read(ruleSpan span) const {
        return std::string(chars.substr(span.start, span.length));
    }
};

template <template <class> class walk> std::string lookUp(std::string_view text, int index) {
    plainText source{text};
    walk<plainText> steps(source);
    // In "{a:b;c:d;}" key 1 is "c"; for key 2 the start reaches the "}" at 9, no ":" lies before
    // it, and the answer is "end".
    if (!walkTo(steps, index)) {
        return "end";
    }
    return source.read(steps.span());
}

} // namespace

// guarded by bench/grammar_families_bench.cpp: BM_shortBranchClick
// Every click counts the whole text: sixteen characters at a time, in
// byte-wide counts summed before any can pass 255.
int ruleCount(std::string_view text) {
    long count = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i semicolon = _mm_set1_epi8(';');
    while (text.size() - at >= 16) {
        __m128i counts = _mm_setzero_si128();
        const std::size_t blocks = std::min<std::size_t>(255, (text.size() - at) / 16);
        for (std::size_t i = 0; i < blocks; ++i, at += 16) {
            const __m128i chars =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            // A match is a byte of -1, so subtracting it adds 1.
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(chars, semicolon));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        // There is one sum for each eight bytes, at most 8 * 255 = 2040; the shift brings the
        // upper one down.
        count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; at < text.size(); ++at) {
        count += text[at] == ';';
    }
    return static_cast<int>(count);
}

std::string ruleKey(std::string_view text, int index) {
    return lookUp<keyWalk>(text, index);
}

std::string ruleValue(std::string_view text, int index) {
    return lookUp<valueWalk>(text, index);
}

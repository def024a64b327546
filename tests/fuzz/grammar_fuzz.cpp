// Random program texts and start indices: the grammar's lookups and its
// rewrite must give exactly what the step-by-step reference gives.
#include "grammar/grammar.h"
#include "tests/fuzz/allocation_cap.h"
#include "tests/support/literal_grammar.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <string>

namespace {

// The reference copies the text for every lookup at every position, so its
// cost grows with the fourth power of the length: longer texts add nothing
// but time.
constexpr std::size_t longestText = 160;
// A rewrite whose values are read from text that it has itself rewritten can
// double the text at every symbol. Beyond this size, the comparison gives up.
constexpr std::size_t largestRewrite = 1 << 16;

[[noreturn]] void differ(const std::string& what, const std::string& text, const std::string& fast,
                         const std::string& literal) {
    std::fprintf(stderr, "%s differs on \"%s\":\n  fast    \"%s\"\n  literal \"%s\"\n",
                 what.c_str(), text.c_str(), fast.c_str(), literal.c_str());
    std::abort();
}

void checkLookups(const std::string& text) {
    const int count = literalGrammar::ruleCount(text);
    if (ruleCount(text) != count) {
        differ("ruleCount", text, std::to_string(ruleCount(text)), std::to_string(count));
    }
    for (int index = -1; index <= count + 2; ++index) {
        const std::string key = ruleKey(text, index);
        if (key != literalGrammar::ruleKey(text, index)) {
            differ("ruleKey " + std::to_string(index), text, key,
                   literalGrammar::ruleKey(text, index));
        }
        const std::string value = ruleValue(text, index);
        if (value != literalGrammar::ruleValue(text, index)) {
            differ("ruleValue " + std::to_string(index), text, value,
                   literalGrammar::ruleValue(text, index));
        }
    }
}

template <typename Rewrite>
std::optional<std::string> rewriteWithinCap(Rewrite rewrite, const std::string& text,
                                            std::size_t start) {
    try {
        const allocationCap cap(largestRewrite);
        return rewrite(text, start);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// The rewrite as the reference gives it, or nothing when either of the two
// needs more than the cap.
std::optional<std::string> checkRewrite(const std::string& text, std::size_t start) {
    const std::optional<std::string> fast = rewriteWithinCap(
        [](const std::string& t, std::size_t s) { return rewriteBranch(t, s); }, text, start);
    const std::optional<std::string> literal = rewriteWithinCap(
        [](const std::string& t, std::size_t s) { return literalGrammar::rewriteBranch(t, s); },
        text, start);
    if (fast && literal && *fast != *literal) {
        differ("rewriteBranch from " + std::to_string(start), text, *fast, *literal);
    }
    return fast && literal ? literal : std::nullopt;
}

// The first two bytes pick the start: past the text's end, at the largest
// index, or anywhere in it.
std::size_t startFrom(const std::uint8_t* data, std::size_t textSize) {
    const unsigned picked = data[0] | (data[1] << 8U);
    if (picked == 0xFFFF) {
        return std::numeric_limits<std::size_t>::max();
    }
    return picked % (textSize + 3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size - 2 > longestText) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t start = startFrom(data, text.size());
    checkLookups(text);
    // A second press in the same frame rewrites the result at the same index.
    const std::optional<std::string> once = checkRewrite(text, start);
    if (once && once->size() <= longestText) {
        checkRewrite(*once, start);
    }
    return 0;
}

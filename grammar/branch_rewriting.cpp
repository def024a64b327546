#include "grammar/branch_rewriting.h"
#include "grammar/grammar.h"
#include "grammar/live_rewrite.h"
#include "grammar/settled_rewrite.h"
#include "grammar/text_limit.h"

#include <cstring>
#include <limits>

std::string rewriteBranch(std::string_view text, std::size_t start) {
    return rewriteBranchWithin(text, start, longestRewrite());
}

namespace {

struct ruleCountSoFar {
    int count;
    bool whole; // the count of the whole text
};

// The rule count as far as the settled rules can tell it apart. Each key
// the text before the start settles was reached past one more ";" there,
// so the walk is unsure at the latest one index past those: counts beyond
// that give the same rules. Of the rest, only the first two ";" are looked
// for, which is faster than counting them all; where there are fewer, the
// count is whole. A text with more characters than an int counts may wrap
// that count, and is counted whole.
ruleCountSoFar settledCount(std::string_view text, std::size_t position) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return {ruleCount(text), true};
    }
    int count = ruleCount(text.substr(0, position));
    const char* from = text.data() + position;
    const char* end = text.data() + text.size();
    for (int more = 0; more < 2; ++more) {
        const void* semicolon = std::memchr(from, ';', static_cast<std::size_t>(end - from));
        if (semicolon == nullptr) {
            return {count, true};
        }
        ++count;
        from = static_cast<const char*>(semicolon) + 1;
    }
    return {count, false};
}

} // namespace

// Rules that the text before the start decides are read once; a rewrite
// that needs a rule the text can change under it is made on the text as it
// stands, lookup by lookup.
std::string rewriteBranchWithin(std::string_view text, std::size_t start, std::size_t limit) {
    // Nothing up to and including the first "}" is ever rewritten.
    const std::size_t first = text.find('}') + 1;
    const std::size_t position = start < first ? first : start;
    if (position >= text.size()) {
        return std::string(text);
    }
    const ruleCountSoFar count = settledCount(text, position);
    if (count.count <= 0) {
        return std::string(text);
    }
    const settledRules rules = settleRules(text, position, count.count);
    if (!rules.liveKeys) {
        if (std::optional<std::string> rewritten = rewriteSettled(text, position, rules, limit)) {
            return std::move(*rewritten);
        }
    }
    return rewriteLive(text, position, count.whole ? count.count : ruleCount(text), rules, limit);
}

#include "grammar/branch_rewriting.h"
#include "grammar/grammar.h"
#include "grammar/live_rewrite.h"
#include "grammar/settled_rewrite.h"
#include "grammar/text_limit.h"

std::string rewriteBranch(std::string_view text, std::size_t start) {
    return rewriteBranchWithin(text, start, longestRewrite());
}

// Rules that the text before the start decides are read once; a rewrite
// that needs a rule the text can change under it is made on the text as it
// stands, lookup by lookup.
std::string rewriteBranchWithin(std::string_view text, std::size_t start, std::size_t limit) {
    // Nothing up to and including the first "}" is ever rewritten.
    const std::size_t first = text.find('}') + 1;
    const std::size_t position = start < first ? first : start;
    const int count = ruleCount(text);
    if (position >= text.size() || count <= 0) {
        return std::string(text);
    }
    const settledRules rules = settleRules(text, position, count);
    if (!rules.liveKeys) {
        if (std::optional<std::string> rewritten = rewriteSettled(text, position, rules, limit)) {
            return std::move(*rewritten);
        }
    }
    return rewriteLive(text, position, count, rules, limit);
}

#include "grammar/exact_rewrite.h"
#include "grammar/fixed_rewrite.h"
#include "grammar/grammar.h"
#include "grammar/text_limit.h"

std::string rewriteBranch(std::string_view text, std::size_t start) {
    return rewriteBranchWithin(text, start, longestRewrite());
}

std::string rewriteBranchWithin(std::string_view text, std::size_t start, std::size_t limit) {
    // Nothing up to and including the first "}" is ever rewritten.
    std::size_t first = text.find('}') + 1;
    std::size_t position = start < first ? first : start;
    int count = ruleCount(text);
    if (position >= text.size() || count <= 0) {
        return std::string(text);
    }
    if (std::optional<std::vector<fixedRule>> rules = fixedRules(text, position, count)) {
        return rewriteWithFixedRules(text, position, *rules, limit);
    }
    return rewriteLookingUp(text, position, count, limit);
}

// A plain, step-by-step reference for the rule lookups and the branch
// rewriting: every lookup copies the text and walks from its beginning, and
// every rewrite replaces in place. Slow on purpose; for comparing only.
#pragma once

#include <cstddef>
#include <string>

namespace literalGrammar {
int ruleCount(std::string text);
std::string ruleKey(std::string text, int index);
std::string ruleValue(std::string text, int index);
std::string rewriteBranch(std::string text, std::size_t start);
} // namespace literalGrammar

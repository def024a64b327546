// The rules of a rewrite that are settled before it starts.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// A rule whose key and value no step of the rewrite can change. Both views
// point into the text before the start of the rewrite, or at "end".
struct fixedRule {
    std::string_view key;
    std::string_view value;
};

// The rules that a rewrite from `start` with `count` rule indices can apply,
// in index order and without empty keys, provided every key lookup and every
// value lookup it may make is decided by the text before `start` alone: that
// part is never rewritten. Nothing when some lookup could see the rewritten
// part.
std::optional<std::vector<fixedRule>> fixedRules(std::string_view text, std::size_t start,
                                                 int count);

// Rewriting a text whose rules may change under the rewrite: the keys and
// values that the text before the start does not decide are looked up in the
// text as it stands at each position, as the rules say.
//
//     std::string grown = rewriteLive(text, start, ruleCount(text), settled, limit);
//
// The text is never copied for a lookup: everything before the position is
// final, everything from it on is still the old text, and the walks search
// both through running lists of where "{", "}", ":" and ";" stand. Throws
// rewriteTooLong when the text would pass `limit` (before the memory is asked
// for) and std::bad_alloc.
#pragma once

#include "grammar/settled_rules.h"

#include <string>
#include <string_view>

std::string rewriteLive(std::string_view text, std::size_t start, int count,
                        const settledRules& settled, std::size_t limit);

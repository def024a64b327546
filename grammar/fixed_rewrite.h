// Rewriting with rules that stay the same throughout, in one pass over the
// branch to size the result and one to write it. A long branch is cut into
// parts that are measured and written on several threads at once.
#pragma once

#include "grammar/fixed_rules.h"

#include <string>

std::string rewriteWithFixedRules(std::string_view text, std::size_t start,
                                  const std::vector<fixedRule>& rules, std::size_t limit);

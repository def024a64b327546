// Rewriting with rules that stay the same throughout, in one pass over the
// branch to size the result and one to write it.
#pragma once

#include "grammar/fixed_rules.h"

#include <string>

std::string rewriteWithFixedRules(std::string_view text, std::size_t start,
                                  const std::vector<fixedRule>& rules);

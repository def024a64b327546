// The rules block of a program text and the rewriting of one branch.
//
// A program text is "{" key ":" value ";" ... "}" followed by the string to
// draw. The lookups read the rules straight from the text; no parsed copy is
// kept between calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The number of ";" in the whole text.
int ruleCount(std::string_view text);

// The key of rule `index` (0 or less: rule 0), or "end" past the last rule.
std::string ruleKey(std::string_view text, int index);

// The value of rule `index` (0 or less: rule 0), or "end" past the rules block.
std::string ruleValue(std::string_view text, int index);

// Applies the rules once to every symbol from `start` (moved past the first
// "}") to the "]" that closes its branch, and returns the new text.
std::string rewriteBranch(std::string_view text, std::size_t start);

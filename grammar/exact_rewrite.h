// Rewriting that looks every key and value up in the text as it stands at
// each position, for texts whose rules could change during the rewrite.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::string rewriteLookingUp(std::string_view text, std::size_t start, int count,
                             std::size_t limit);

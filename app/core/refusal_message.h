// The one line that a viewer prints when a click's rewrite is refused for
// its length:
//
//     std::cerr << refusalMessage("sprout", refusal);
//
// "sprout: the rewrite would need 5000000000 characters, more than the limit
// of 4000000000: the text stays as it was\n". A length that does not fit a
// size_t is said as "more than" its largest value. Never fails but for
// memory.
#pragma once

#include "grammar/grammar.h"

#include <string>
#include <string_view>

std::string refusalMessage(std::string_view program, const rewriteTooLong& refusal);

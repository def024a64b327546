#include "grammar/grammar.h"

std::string rewriteBranch(std::string_view text, std::size_t) { return std::string(text); }

#include "grammar/grammar.h"

int ruleCount(std::string_view) { return 0; }

std::string ruleKey(std::string_view, int) { return "end"; }

std::string ruleValue(std::string_view, int) { return "end"; }

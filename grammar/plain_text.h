// A read-only text for the rule walks.
#pragma once

#include "grammar/rule_walk.h"

#include <algorithm>
#include <string>
#include <string_view>

struct plainText {
    std::string_view chars;

    std::size_t size() const { return chars.size(); }
    std::size_t find(char c, std::size_t from) const { return chars.find(c, from); }
    // Cuts the text at `limit` before searching, so a character at `limit` or later gives npos,
    // while positions found still count from the start of the whole text.
    std::size_t findBefore(char c, std::size_t from, std::size_t limit) const {
        return chars.substr(0, std::min(limit, chars.size())).find(c, from);
    }
    std::string_view read(ruleSpan span) const { return chars.substr(span.start, span.length); }
};

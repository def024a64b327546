#include "grammar/grammar.h"
#include "grammar/plain_text.h"

#include <algorithm>

int ruleCount(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), ';'));
}

std::string ruleKey(std::string_view text, int index) {
    plainText source{text};
    keyWalk<plainText> walk(source);
    if (!walkTo(walk, index)) {
        return "end";
    }
    return std::string(source.read(walk.span()));
}

std::string ruleValue(std::string_view text, int index) {
    plainText source{text};
    valueWalk<plainText> walk(source);
    if (!walkTo(walk, index)) {
        return "end";
    }
    return std::string(source.read(walk.span()));
}

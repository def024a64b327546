#include "grammar/grammar.h"
#include "grammar/plain_text.h"

#include <cstdint>

// Counted in blocks small enough for a one-byte count, which the compiler
// turns into wide compares.
int ruleCount(std::string_view text) {
    constexpr std::size_t block = 255;
    long count = 0;
    for (std::size_t at = 0; at < text.size(); at += block) {
        std::uint8_t inBlock = 0;
        for (char c : text.substr(at, block)) {
            inBlock += c == ';';
        }
        count += inBlock;
    }
    return static_cast<int>(count);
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

// Where the pieces of a program text stand: the rules block, each rule in it
// as written between its separators, and the string to draw.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

constexpr std::size_t nowhere = std::string_view::npos;

// One stretch of the rules block up to a ";" (or up to the "}" for the last).
struct writtenRule {
    std::size_t start;
    std::string_view text;
    std::size_t colon; // within `text`, or nowhere
    bool closed;       // ends with its own ";"
    std::string_view key() const { return text.substr(0, colon); }
    std::string_view value() const { return text.substr(colon + 1); }
};

struct programLayout {
    std::size_t open = nowhere;  // the first "{"
    std::size_t close = nowhere; // the first "}"
    // Only when the first "{" comes before the first "}".
    bool hasBlock() const { return open != nowhere && close != nowhere && open < close; }
    // The block's rules; without a block, the ";"-ended stretches of the text.
    // Up to and with the first that has no ";", no ":" or nothing at all.
    std::vector<writtenRule> rules;
    // After the block's "}"; empty without a block.
    std::size_t stringStart = nowhere;
    std::string_view drawn;
};

programLayout layOut(std::string_view text);

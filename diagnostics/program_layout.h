// Where the pieces of a program text stand: the rules block, each rule in it
// as written between its separators, and the string to draw.
#pragma once

#include <cstddef>
#include <string_view>

constexpr std::size_t nowhere = std::string_view::npos;

// One stretch of the rules block up to a ";" (or up to the "}" for the last).
struct writtenRule {
    std::size_t start;
    std::string_view text;
    std::size_t colon; // within `text`, or nowhere
    bool closed;       // ends with its own ";"
    std::string_view key() const { return text.substr(0, colon); }
    std::string_view value() const { return text.substr(colon + 1); }
    // Whether the lookups read it as written, and so also the rule after it.
    bool readable() const { return !text.empty() && closed && colon != nowhere; }
};

// The rules of [from, to) of a text, one at a time and never all held: a
// file may hold millions. Up to and with the first that is not readable.
class ruleReader {
  public:
    ruleReader(std::string_view text, std::size_t from, std::size_t to)
        : text_(text.substr(0, to)), next_(from) {}
    // The stretch after the last ";" counts only when it is not empty.
    bool next(writtenRule& rule) {
        if (next_ >= text_.size()) {
            return false;
        }
        const std::size_t semicolon = text_.find(';', next_);
        const bool closed = semicolon != nowhere;
        const std::size_t end = closed ? semicolon : text_.size();
        const std::string_view piece = text_.substr(next_, end - next_);
        rule = {next_, piece, piece.find(':'), closed};
        // Nothing behind a misread rule is read as written.
        next_ = rule.readable() ? end + 1 : text_.size();
        return true;
    }

  private:
    std::string_view text_;
    std::size_t next_;
};

struct programLayout {
    std::size_t open = nowhere;  // the first "{"
    std::size_t close = nowhere; // the first "}"
    // Only when the first "{" comes before the first "}".
    bool hasBlock() const { return open != nowhere && close != nowhere && open < close; }
    // Where the rules are read: the block's inside; without a block, the
    // text up to its last ";".
    std::size_t rulesFrom = 0;
    std::size_t rulesTo = 0;
    // After the block's "}"; empty without a block.
    std::size_t stringStart = nowhere;
    std::string_view drawn;
};

programLayout layOut(std::string_view text);

// An automaton over some keys with its answers for a stretch of one text:
// the first key at each position, worked out a stretch at a time.
//
//     keyWindow keys(views);
//     int first = keys.firstAt(text, at); // -1: none of them stands there
//
// The stretch begins short, so that a few questions cost little, and
// doubles with each new one, so that many cost each character about twice.
// Memory is that of the automaton (key_automaton.h) and 4 bytes a position
// of the longest stretch; failures are the automaton's.
#pragma once

#include "grammar/key_automaton.h"

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

// One key compared where it would stand, as the automaton finds it: an
// empty one never stands, nor one that runs past the end of the text.
inline bool keyStandsAt(std::string_view key, std::string_view text, std::size_t at) {
    return !key.empty() && key.size() <= text.size() - at &&
           std::memcmp(key.data(), text.data() + at, key.size()) == 0;
}

class keyWindow {
  public:
    explicit keyWindow(const std::vector<std::string_view>& keys) : automaton_(keys) {}

    // The first key at `at`, which must lie inside `text`.
    int firstAt(std::string_view text, std::size_t at);

    // The answers worked out so far: for the positions [from, from + count).
    struct answers {
        const int* first;
        std::size_t from;
        std::size_t count;
    };
    answers known() const { return {answers_.data(), from_, answers_.size()}; }

  private:
    keyAutomaton automaton_;
    std::vector<int> answers_;
    std::size_t from_ = 0;
    std::size_t length_ = 0;
};

// Many keys looked for at once: which key, first in their order, a text
// holds from a position on, and which keys stand anywhere in some texts.
//
// One Aho–Corasick automaton over the keys written backwards. Read from
// right to left, a text leads it at each position to the longest piece
// from there on that ends some key; the keys that begin at the position are
// those that piece, and the pieces its failure links lead to, end with.
// Each state knows the first of them in key order.
//
//     keyAutomaton keys({"a", "ab", "b"});
//     keys.firstKeyAt("xab", 1);   // 0: "a", first of the keys there
//
// Empty keys never match. Memory grows with the total length of the keys,
// about 24 bytes a character; more than 2^32 - 2 of them throw
// std::bad_alloc, as does any allocation that fails.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class keyAutomaton {
  public:
    explicit keyAutomaton(const std::vector<std::string_view>& keys);

    std::size_t longestKey() const { return longest_; }

    // The first key in order that `text` holds from `at` on, or -1. Reads
    // as many characters as the longest key has.
    int firstKeyAt(std::string_view text, std::size_t at) const;
    // The same for every position of [from, to), into answers[0, to - from):
    // each character is read once, and as many past `to` as a key is long.
    void firstKeysIn(std::string_view text, std::size_t from, std::size_t to,
                     std::vector<int>& answers) const;
    // For each key, whether it stands somewhere in one of the texts.
    std::vector<bool> keysIn(const std::vector<std::string_view>& texts) const;

  private:
    using state = std::uint32_t;
    static constexpr state root = 0;
    static constexpr state none = UINT32_MAX;

    struct node {
        state firstChild = none;
        state nextSibling = none;
        state failure = root;
        int firstKey = -1; // of those that begin where this state is reached
        unsigned char symbol = 0;
    };

    state child(state parent, unsigned char symbol) const;
    state addChild(state parent, unsigned char symbol);
    state step(state from, unsigned char symbol) const;
    void linkFailures();

    std::vector<node> nodes_;
    std::vector<state> keyEnds_;      // per key; `none` for an empty one
    std::vector<state> breadthOrder_; // every state after its failure link
    std::array<state, 256> fromRoot_{};
    std::size_t longest_ = 0;
};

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
// about 24 bytes a character (up to 28 while it is built), and up to 8 MiB
// more for where each state leads on each character (kept where it fits
// and saves time); more than 2^32 - 2 characters throw std::bad_alloc, as
// does any allocation that fails.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class keyAutomaton {
  public:
    // Where some state has many children and the states times the
    // characters of the keys come to at most `denseMoves`, each state keeps
    // where every character leads.
    static constexpr std::size_t defaultDenseMoves = std::size_t{1} << 21;
    explicit keyAutomaton(const std::vector<std::string_view>& keys,
                          std::size_t denseMoves = defaultDenseMoves);

    std::size_t longestKey() const { return longest_; }
    // Whether each state keeps where every character leads.
    bool keepsEveryMove() const { return !moves_.empty(); }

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
        node() = default;
        node(state child, state sibling, char of)
            : firstChild(child), nextSibling(sibling), symbol(static_cast<unsigned char>(of)) {}
        state firstChild = none;
        state nextSibling = none;
        state failure = none; // until it is linked
        int firstKey = -1;    // of those that begin where this state is reached
        unsigned char symbol = 0;
    };

    state child(state parent, unsigned char symbol) const;
    // The states for `backwards`, read from its end, below `parent`; the last.
    state addChain(state parent, std::string_view backwards);
    state step(state from, unsigned char symbol) const;
    void linkFailures();
    void linkDown(state above, state at, std::vector<state>& waiting);
    bool linked(state s) const { return nodes_[s].failure != none; }
    std::size_t childCount(state parent) const;
    void makeDense(std::size_t denseMoves, std::size_t mostChildren);
    void denseFirstKeys(std::string_view text, std::size_t from, std::size_t to, std::size_t end,
                        int* answers) const;

    std::vector<node> nodes_;
    std::vector<state> keyEnds_;   // per key; `none` for an empty one
    std::vector<state> linkOrder_; // every state but the root, after its failure link
    std::array<state, 256> fromRoot_{};
    std::size_t longest_ = 0;
    // The dense form, when it fits: a row for each state, beginning where
    // its number times the row's width does. Its first entry is the state's
    // first key; where `c` leads is at the row's entry classOf_[c], class 1
    // standing for every character no key holds.
    std::vector<std::uint16_t> classOf_ = std::vector<std::uint16_t>(256);
    std::vector<state> moves_;
};

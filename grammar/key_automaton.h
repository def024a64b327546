// Which of many keys, the first in their order, begins a text at a position,
// at a cost per position that does not grow with the number or the length
// of the keys.
//
// The keys that begin the text at p are those whose reversal ends the text
// read backwards down to p: an Aho-Corasick automaton over the reversed keys,
// run backwards, knows them all at once from its state. It is run over a
// window of positions at a time, from a little past the window's end, since
// no key reaches further than its own length.
//
//     keyAutomaton keys({"ab", "a"});
//     keyWindow window(keys, text);
//     int first = window.firstKeyAt(position); // -1 when none begins there
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class keyAutomaton {
  public:
    // Keys must not be empty; their order is that of `keys`.
    explicit keyAutomaton(const std::vector<std::string_view>& keys);

    std::size_t longestKey() const { return longestKey_; }

  private:
    friend class keyWindow;
    using state = std::uint32_t;
    static constexpr state root = 0;

    state step(state from, unsigned char c) const;
    // Most of a text that no key matches is read at the root.
    state next(state from, unsigned char c) const {
        return from == root ? fromRoot_[c] : step(from, c);
    }

    // States in breadth-first order; the characters of the edges of state s
    // are edges_[firstEdge_[s] .. firstEdge_[s + 1]), sorted. Every state but
    // the root is reached by one edge, made just before it: edge e leads to
    // state e + 1.
    std::vector<std::uint32_t> firstEdge_;
    std::vector<unsigned char> edges_;
    std::vector<state> fallback_;
    // The first key, in their order, that is a suffix of what the state has
    // read; -1 for none.
    std::vector<std::int32_t> firstKey_;
    state fromRoot_[256];
    std::size_t longestKey_ = 0;
};

// The answers for one text, computed a window at a time. Each thread keeps
// its own.
class keyWindow {
  public:
    keyWindow(const keyAutomaton& keys, std::string_view text);

    int firstKeyAt(std::size_t position) {
        if (position - from_ >= found_.size()) {
            fill(position);
        }
        return found_[position - from_];
    }
    bool keyBegins(std::size_t position) { return firstKeyAt(position) >= 0; }

  private:
    void fill(std::size_t position);

    const keyAutomaton& keys_;
    std::string_view text_;
    std::size_t width_;
    std::size_t from_ = 0;
    std::vector<std::int32_t> found_;
};

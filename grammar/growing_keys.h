// Keys that come one at a time, each looked for from then on: the first of
// them, in the order they came, that stands at a position of a text.
//
//     growingKeys keys;
//     keys.add("ab"); keys.add("a");
//     keys.firstAt("abc", 0); // 0
//
// They are kept in groups whose sizes double, as the digits of a binary
// count do: each key is put into an automaton about log2(n) times, and a
// position asks about log2(n) automata. A few of the newest keys are
// compared one by one. A key that came before is left out of them, as the
// first of the two always stands where the other does. Memory and failures
// are those of the automata, and of a hash table of the keys.
#pragma once

#include "grammar/key_window.h"

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class growingKeys {
  public:
    void add(std::string key);
    // Keeps the first `count` keys.
    void cut(std::size_t count);
    void clear() { cut(0); }

    std::size_t size() const { return keys_.size(); }
    const std::string& key(std::size_t index) const { return keys_[index]; }
    // The characters some key begins with.
    const std::array<bool, 256>& firsts() const { return firsts_; }

    // The index of the first key that stands at `at` in `text`, or -1.
    long firstAt(std::string_view text, std::size_t at);

  private:
    struct group {
        std::size_t first;
        std::size_t count;
        std::optional<keyWindow> automaton; // none when every key came before
    };
    bool cameBefore(std::size_t index) const { return cameBefore_[index]; }
    void makeGroups();
    void addGroup(std::size_t first, std::size_t count);

    std::deque<std::string> keys_; // which never move, for the views below
    // Where each key first came, and whether each came before.
    std::unordered_map<std::string_view, std::size_t> firstOf_;
    std::vector<bool> cameBefore_;
    std::vector<group> groups_;
    std::size_t grouped_ = 0; // keys before this are in groups
    std::array<bool, 256> firsts_{};
};

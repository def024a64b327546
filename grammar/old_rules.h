// The rules that stand in the old text past the position, where a walk that
// reaches there finds them. While no "}" stands in the text, the text from
// the position on is the old text, so what a walk finds there does not
// change with what is written before it: these are found once for a
// rewrite, and only which of them the walk reaches first changes.
//
//     oldRules rules(old, position);
//     std::size_t first = rules.keyFrom(colon); // the walk searched on from a ":"
//     std::size_t m = rules.firstKeyAt(at, first, rules.keys().size());
//
// Rule m's key lies between keys()[m].mark (its ";") and keys()[m].end (its
// ":"); its value between values()[m].mark (its ":") and values()[m].end
// (its ";"). Where the old text has no further whole rule, a walk goes on
// as in the text itself. Memory: 32 bytes a rule, then automata over the
// keys (key_automaton.h) as they are first looked for; failures are theirs.
#pragma once

#include "grammar/key_window.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

class oldRules {
  public:
    // The rules a walk finds that searches on from `from` or later.
    oldRules(std::string_view old, std::size_t from);

    struct piece {
        std::size_t mark;
        std::size_t end;
    };
    const std::vector<piece>& keys() const { return keys_; }
    const std::vector<piece>& values() const { return values_; }
    // The rule a key walk steps to when it searches on from the ":" at
    // `colon`, and a value walk from the ";" at `semicolon`; the count of
    // rules when none is left.
    std::size_t keyFrom(std::size_t colon) const;
    std::size_t valueFrom(std::size_t semicolon) const;

    // The first rule of [first, last) whose key stands at `at`, or
    // noPosition.
    std::size_t firstKeyAt(std::size_t at, std::size_t first, std::size_t last);
    // The characters some key begins with.
    const std::array<bool, 256>& firsts() const { return firsts_; }

  private:
    std::string_view keyOf(std::size_t rule) const;
    std::size_t firstInBlocks(std::size_t at, std::size_t first, std::size_t last);
    keyWindow& block(std::size_t first, std::size_t count);

    std::string_view old_;
    std::vector<piece> keys_;
    std::vector<piece> values_;
    std::array<bool, 256> firsts_{};
    // Over every key, and over aligned blocks of them, by their first rule.
    std::optional<keyWindow> every_;
    std::map<std::size_t, keyWindow> blocks_;
};

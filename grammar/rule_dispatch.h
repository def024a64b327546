// What the rewrite does with each character, decided once per rewrite from
// the first characters of the keys.
#pragma once

#include "grammar/fixed_rules.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

// The text that replaces the characters at a position, and how many of
// them it replaces. A plain symbol "replaces" itself.
struct replacement {
    std::size_t offset; // into the pool
    std::size_t length;
    std::size_t keyLength;
};

class ruleDispatch {
  public:
    // Every piece in the pool is followed by this much padding, so that short
    // pieces can be copied with one fixed-size move.
    static constexpr std::size_t padding = 16;

    explicit ruleDispatch(const std::vector<fixedRule>& rules);

    // +1 for "[", -1 for "]", 0 otherwise.
    int depthChange(unsigned char c) const { return depthChanges_[c]; }

    // Whether the replacement at a character depends on what follows it.
    bool needsSearch(unsigned char c) const { return searched_[c]; }
    // For characters that need no search: the first rule with this one-
    // character key, or the character itself.
    const replacement& direct(unsigned char c) const { return direct_[c]; }
    // The first rule whose key begins the `available` characters at `at`,
    // or the character there itself.
    const replacement& search(const char* at, std::size_t available) const;

    const char* pool() const { return pool_.data(); }

  private:
    std::size_t addPiece(std::string_view piece);

    std::string pool_;
    std::array<int, 256> depthChanges_{};
    std::array<bool, 256> searched_{};
    std::array<replacement, 256> direct_{};
    // Rules whose first candidate for a character has a longer key, in index
    // order, grouped by that character.
    std::array<std::uint32_t, 257> firsts_{};
    std::vector<replacement> candidates_;
    std::vector<std::string_view> candidateKeys_;
};

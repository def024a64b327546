// What the rewrite does with each character, decided once per rewrite from
// the first characters of the keys.
#pragma once

#include "grammar/fixed_rules.h"

#include <array>
#include <cstdint>
#include <string>

// The text that replaces the characters at a position.
struct replacement {
    const char* from; // followed by ruleDispatch::padding spare bytes
    std::size_t length;
    std::size_t keyLength;
};

class ruleDispatch {
  public:
    // Pieces are padded with this many bytes, so that a short piece can be
    // copied with one fixed-size move.
    static constexpr std::size_t padding = 16;
    enum : std::uint8_t { opensBranch = 1, closesBranch = 2, searched = 4, longPiece = 8 };

    explicit ruleDispatch(const std::vector<fixedRule>& rules);
    ruleDispatch(const ruleDispatch&) = delete;
    ruleDispatch& operator=(const ruleDispatch&) = delete;

    std::uint8_t kind(unsigned char c) const { return kinds_[c]; }

    // For characters that need no search, what they become: the value of the
    // first rule with this one-character key, or the character itself.
    std::size_t directLength(unsigned char c) const { return directLengths_[c]; }
    // The same piece, for pieces of at most `padding` characters, padded.
    const char* shortPiece(unsigned char c) const { return shortPieces_[c].data(); }
    replacement direct(unsigned char c) const { return {directFrom_[c], directLengths_[c], 1}; }

    // The first rule whose key begins the `available` characters at `at`,
    // or the character there itself.
    replacement search(const char* at, std::size_t available) const {
        auto c = static_cast<unsigned char>(*at);
        for (std::uint32_t i = firsts_[c]; i != firsts_[c + 1]; ++i) {
            if (keyStandsAt(candidates_[i].key, at, available)) {
                return candidates_[i].piece;
            }
        }
        return direct(c);
    }

  private:
    struct candidate {
        std::string_view key;
        replacement piece;
    };

    // The first character is known to match already.
    static bool keyStandsAt(std::string_view key, const char* at, std::size_t available) {
        if (key.size() > available) {
            return false;
        }
        for (std::size_t i = 1; i < key.size(); ++i) {
            if (key[i] != at[i]) {
                return false;
            }
        }
        return true;
    }

    const char* addPiece(std::string_view piece);
    void setDirect(unsigned char c, std::string_view piece);

    // Reserved in full before the first piece, so that pieces never move.
    std::string pool_;
    std::array<std::uint8_t, 256> kinds_{};
    std::array<std::size_t, 256> directLengths_{};
    std::array<const char*, 256> directFrom_{};
    std::array<std::array<char, 2 * padding>, 256> shortPieces_{};
    // Rules tried at characters that need a search, in index order, grouped
    // by their first character.
    std::array<std::uint32_t, 257> firsts_{};
    std::vector<candidate> candidates_;
};

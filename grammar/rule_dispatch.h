// Finds the first rule, in index order, whose key stands at a position,
// trying only the rules whose key begins with the character there.
#pragma once

#include "grammar/fixed_rules.h"

#include <array>
#include <cstdint>
#include <cstring>

class ruleDispatch {
  public:
    enum : std::uint8_t { opensBranch = 1, closesBranch = 2, startsKey = 4 };

    explicit ruleDispatch(const std::vector<fixedRule>& rules);

    // What the rewrite must look at for the character: 0 for a plain symbol.
    std::uint8_t kind(char c) const { return kinds_[static_cast<unsigned char>(c)]; }

    // The first rule whose key begins the `available` characters at `at`.
    const fixedRule* match(const char* at, std::size_t available) const {
        auto c = static_cast<unsigned char>(*at);
        for (std::uint32_t i = firsts_[c]; i != firsts_[c + 1]; ++i) {
            const fixedRule& rule = byFirst_[i];
            std::size_t length = rule.key.size();
            if (length <= available && std::memcmp(at + 1, rule.key.data() + 1, length - 1) == 0) {
                return &rule;
            }
        }
        return nullptr;
    }

  private:
    std::array<std::uint8_t, 256> kinds_{};
    std::array<std::uint32_t, 257> firsts_{};
    std::vector<fixedRule> byFirst_;
};

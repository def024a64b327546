// The text in the middle of a rewrite, seen by the rule walks without being
// copied: everything before the position is final (`done`), everything from
// it on is still the old text (`rest`).
#pragma once

#include "grammar/rule_walk.h"

#include <array>
#include <string>
#include <string_view>

class textInRewrite {
  public:
    // The text may grow to `limit` characters; past it replace() throws
    // std::bad_alloc.
    textInRewrite(std::string_view text, std::size_t start, std::size_t limit);

    std::size_t size() const { return done_.size() + rest_.size(); }
    std::size_t find(char c, std::size_t from) const { return findBefore(c, from, noPosition); }
    std::size_t findBefore(char c, std::size_t from, std::size_t limit) const;

    // The characters from the position on, not yet examined.
    std::string_view rest() const { return rest_; }

    // How many characters the key at `key` takes at the position: 0 when it
    // does not stand there or is empty.
    std::size_t matchAtPosition(ruleSpan key) const;
    std::string read(ruleSpan span) const;

    void replace(std::size_t keyLength, const std::string& value);
    void keep();
    std::string finish() &&;

  private:
    std::string done_;
    std::string_view rest_;
    std::size_t limit_;
    // A structural character missing from the text never appears: every value
    // inserted is a piece of the text or "end".
    std::array<bool, 4> present_{};
};

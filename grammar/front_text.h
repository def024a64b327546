// The part of a text that a rewrite leaves alone, seen by the rule walks.
#pragma once

#include "grammar/rule_walk.h"

#include <string_view>

// Every search that ends beyond the front, or finds nothing in it, could
// give another answer once the rest of the text has been rewritten; such a
// search marks the walk as unsure.
class frontText {
  public:
    frontText(std::string_view text, std::size_t length) : front_(text.substr(0, length)) {}

    std::size_t find(char c, std::size_t from) const {
        std::size_t found = front_.find(c, from);
        unsure_ = unsure_ || found == noPosition;
        return found;
    }
    std::size_t findBefore(char c, std::size_t from, std::size_t limit) const {
        if (limit > front_.size()) {
            unsure_ = true;
            return noPosition;
        }
        return front_.substr(0, limit).find(c, from);
    }

    bool unsure() const { return unsure_; }
    bool holds(ruleSpan span) const {
        return span.start <= front_.size() && span.length <= front_.size() - span.start;
    }
    std::string_view read(ruleSpan span) const { return front_.substr(span.start, span.length); }

  private:
    std::string_view front_;
    mutable bool unsure_ = false;
};

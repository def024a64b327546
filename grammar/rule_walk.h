// The two walks through the rules block, written once for every kind of text
// they run over: a plain string, the fixed front of a text being rewritten,
// and the text while it is being rewritten.
//
// A text type provides size(), find(c, from) and findBefore(c, from, limit),
// all in wrapping unsigned positions: a failed search gives noPosition, and
// noPosition + 1 is 0.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr std::size_t noPosition = std::string_view::npos;

// Where a key or value lies: `length` may have wrapped, and is cut at the end
// of the text when the characters are read.
struct ruleSpan {
    std::size_t start;
    std::size_t length;
};

template <class text> class keyWalk {
  public:
    explicit keyWalk(const text& source)
        : source_(source), close_(source.find('}', 0)), start_(source.find('{', 0) + 1),
          colon_(source.find(':', 0)) {}

    // Steps to the next rule index; false once the walk has met "end". Only
    // whether the ":" lies before the "}" matters, so the search stops there.
    bool advance() {
        start_ = source_.find(';', colon_) + 1;
        colon_ = source_.findBefore(':', start_, close_);
        return colon_ != noPosition;
    }

    // After an advance: no ";" was left, and the walk went back to the start.
    bool wrapped() const { return start_ == 0; }
    ruleSpan span() const { return {start_, colon_ - start_}; }

  private:
    const text& source_;
    std::size_t close_;
    std::size_t start_;
    std::size_t colon_;
};

template <class text> class valueWalk {
  public:
    explicit valueWalk(const text& source)
        : source_(source), close_(source.find('}', 0)),
          start_(source.find(':', source.find('{', 0)) + 1), semi_(source.find(';', 0)) {}

    // Steps to the next rule index; false once the walk has met "end". The
    // ";" is not needed once the start has reached the "}".
    bool advance() {
        start_ = source_.find(':', semi_) + 1;
        if (!(start_ < close_)) {
            return false;
        }
        semi_ = source_.find(';', start_);
        return true;
    }

    bool wrapped() const { return start_ == 0; }
    ruleSpan span() const { return {start_, semi_ - start_}; }

  private:
    const text& source_;
    std::size_t close_;
    std::size_t start_;
    std::size_t semi_;
};

// Walks to rule `index` (0 or less: rule 0); false when the walk meets "end".
// A walk that wraps comes back to the anchor it began from (the first ":" or
// ";" of the text), so from then on it repeats its steps with the period of
// the wrap; large indices are cut down to one period.
template <class walk> bool walkTo(walk& steps, int index) {
    for (long step = 1; step <= index; ++step) {
        if (!steps.advance()) {
            return false;
        }
        if (steps.wrapped() && step < index) {
            long repeats = (index - step) % step;
            for (long i = 0; i < repeats; ++i) {
                steps.advance();
            }
            return true;
        }
    }
    return true;
}

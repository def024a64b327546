// The two walks through the rules, written once for every kind of text they
// run over: the plain text of a lookup, and the text while it is being
// rewritten (live_text.h).
//
// A text type provides find(c, from) and findBefore(c, from, limit) in
// wrapping unsigned positions: a failed search gives noPosition, and
// noPosition + 1 is 0. The walks only ever search for "{", "}", ":" and ";".
//
//     keyWalk<plainText> walk(text);
//     if (walkTo(walk, index)) { ruleSpan key = walk.span(); ... } else { "end" }
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr std::size_t noPosition = std::string_view::npos;
inline constexpr std::string_view endWord = "end";

// One bit for each character the walks search for; 0 for any other.
inline unsigned structuralBit(char c) {
    switch (c) {
    case '{':
        return 1;
    case '}':
        return 2;
    case ':':
        return 4;
    case ';':
        return 8;
    default:
        return 0;
    }
}

// Where a key or value lies: `length` may have wrapped, and is cut at the end
// of the text when the characters are read.
struct ruleSpan {
    std::size_t start;
    std::size_t length;
};

// Where a walk stands: the first "}", its rule's start, and the ":" (keys)
// or ";" (values) that ends it. The next step reads nothing else, so a walk
// can go on from a place taken on any text that holds the same characters.
struct walkPlace {
    std::size_t close;
    std::size_t start;
    std::size_t end;
};

// What both walks share: the text they read and where they stand.
template <class text> class walkOver {
  public:
    walkOver(const text& source, walkPlace at) : source_(source), at_(at) {}

    // After an advance: no ";" was left, and the walk went back to the start.
    bool wrapped() const { return at_.start == 0; }
    ruleSpan span() const { return {at_.start, at_.end - at_.start}; }
    walkPlace place() const { return at_; }

  protected:
    const text& source_;
    walkPlace at_;
};

template <class text> class keyWalk : public walkOver<text> {
  public:
    explicit keyWalk(const text& source)
        : walkOver<text>(source,
                         {source.find('}', 0), source.find('{', 0) + 1, source.find(':', 0)}) {}
    keyWalk(const text& source, walkPlace at) : walkOver<text>(source, at) {}

    // Steps to the next rule index; false once the walk has met "end". Only
    // whether the ":" lies before the "}" matters, so the search stops there.
    bool advance() {
        walkPlace& at = this->at_;
        at.start = this->source_.find(';', at.end) + 1;
        at.end = this->source_.findBefore(':', at.start, at.close);
        return at.end != noPosition;
    }
};

template <class text> class valueWalk : public walkOver<text> {
  public:
    explicit valueWalk(const text& source)
        : walkOver<text>(source, {source.find('}', 0), source.find(':', source.find('{', 0)) + 1,
                                  source.find(';', 0)}) {}
    valueWalk(const text& source, walkPlace at) : walkOver<text>(source, at) {}

    // Steps to the next rule index; false once the walk has met "end". The
    // ";" is not needed once the start has reached the "}".
    bool advance() {
        walkPlace& at = this->at_;
        at.start = this->source_.find(':', at.end) + 1;
        if (!(at.start < at.close)) {
            return false;
        }
        at.end = this->source_.find(';', at.start);
        return true;
    }
};

// Walks from rule 0 to rule `index` (0 or less: rule 0); false when the walk
// meets "end". A walk that wraps has come back to the ":" or ";" it began
// from, so from then on it repeats its steps with the period of the wrap:
// large indices are cut down to one period.
template <class walk> bool walkTo(walk& steps, int index) {
    for (long step = 1; step <= index; ++step) {
        if (!steps.advance()) {
            return false;
        }
        if (steps.wrapped() && step < index) {
            const long repeats = (index - step) % step;
            for (long i = 0; i < repeats; ++i) {
                steps.advance();
            }
            return true;
        }
    }
    return true;
}

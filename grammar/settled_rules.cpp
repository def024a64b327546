#include "grammar/settled_rules.h"

namespace {

constexpr std::string_view endWord = "end";

// The part of a text that a rewrite leaves alone, seen by a walk. Every
// search that ends beyond it, or finds nothing in it, could give another
// answer once the rest of the text has been rewritten; such a search marks
// the walk as unsure.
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

// Settles keys in index order up to the first "end" or the first key that
// the front does not decide.
void settleKeys(const frontText& front, int count, settledRules& settled) {
    keyWalk<frontText> walk(front);
    for (int index = 0; index < count; ++index) {
        bool ended = index > 0 && !walk.advance();
        if (front.unsure()) {
            settled.liveKeys = true;
            return;
        }
        if (ended) {
            settled.rules.push_back({index, endWord, {}, false});
            return;
        }
        settled.keys = {walk.place(), index};
        if (!front.holds(walk.span())) {
            settled.liveKeys = true;
            return;
        }
        if (walk.span().length > 0) {
            settled.rules.push_back({index, front.read(walk.span()), {}, false});
        }
    }
}

// Once one value could change, every later one could.
void settleValues(const frontText& front, settledRules& settled) {
    valueWalk<frontText> walk(front);
    if (!front.unsure()) {
        settled.values = {walk.place(), 0};
    }
    int at = 0;
    bool ended = false;
    bool unsure = false;
    for (settledRule& rule : settled.rules) {
        for (; !unsure && at < rule.index; ++at) {
            ended = ended || !walk.advance();
            if (!ended && !front.unsure()) {
                settled.values = {walk.place(), at + 1};
            }
        }
        unsure = unsure || front.unsure() || (!ended && !front.holds(walk.span()));
        if (!unsure) {
            rule.value = ended ? endWord : front.read(walk.span());
            rule.valueSettled = true;
        }
    }
}

} // namespace

settledRules settleRules(std::string_view text, std::size_t start, int count) {
    settledRules settled;
    settleKeys(frontText(text, start), count, settled);
    settleValues(frontText(text, start), settled);
    return settled;
}

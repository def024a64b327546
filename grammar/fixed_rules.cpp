#include "grammar/fixed_rules.h"
#include "grammar/front_text.h"

namespace {

constexpr std::string_view endWord = "end";

struct indexedKey {
    int index;
    std::string_view key;
};

// Keys in index order up to the first "end": the indices after it give
// "end" too and can never win over it.
std::optional<std::vector<indexedKey>> fixedKeys(const frontText& front, int count) {
    std::vector<indexedKey> keys;
    keyWalk<frontText> walk(front);
    for (int index = 0; index < count; ++index) {
        bool ended = index > 0 && !walk.advance();
        if (front.unsure()) {
            return std::nullopt;
        }
        if (ended) {
            keys.push_back({index, endWord});
            break;
        }
        if (!front.holds(walk.span())) {
            return std::nullopt;
        }
        if (walk.span().length > 0) {
            keys.push_back({index, front.read(walk.span())});
        }
    }
    return keys;
}

} // namespace

std::optional<std::vector<fixedRule>> fixedRules(std::string_view text, std::size_t start,
                                                 int count) {
    frontText front(text, start);
    std::optional<std::vector<indexedKey>> keys = fixedKeys(front, count);
    if (!keys) {
        return std::nullopt;
    }
    std::vector<fixedRule> rules;
    valueWalk<frontText> walk(front);
    int at = 0;
    bool ended = false;
    // Once one value could change, every later one could.
    bool unsettled = false;
    for (const indexedKey& key : *keys) {
        for (; !unsettled && at < key.index; ++at) {
            ended = ended || !walk.advance();
        }
        unsettled = unsettled || front.unsure() || (!ended && !front.holds(walk.span()));
        if (!unsettled) {
            rules.push_back({key.key, ended ? endWord : front.read(walk.span())});
        } else if (text.find(key.key, start) != noPosition) {
            // A key is only ever compared with characters not yet rewritten,
            // which are those of the text as it came; one found nowhere after
            // the start never matches, and its value is never asked for.
            return std::nullopt;
        }
    }
    return rules;
}

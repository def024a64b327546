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
    for (const indexedKey& key : *keys) {
        for (; at < key.index; ++at) {
            ended = ended || !walk.advance();
        }
        if (front.unsure() || (!ended && !front.holds(walk.span()))) {
            return std::nullopt;
        }
        rules.push_back({key.key, ended ? endWord : front.read(walk.span())});
    }
    return rules;
}

// The keys a rewrite meets past its automaton's: those that settle one by
// one as the position passes them, and the rules of the old text past the
// position. Each is checked against comparing key by key.
#include "grammar/growing_keys.h"
#include "grammar/old_rules.h"
#include "grammar/rules.h"
#include "tests/support/random_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

long firstByComparing(const std::vector<std::string>& keys, std::size_t first, std::size_t last,
                      std::string_view text, std::size_t at) {
    for (std::size_t i = first; i < last; ++i) {
        if (!keys[i].empty() && text.substr(at, keys[i].size()) == keys[i]) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// Enough keys for groups of every size up to 128 to form and merge, cut back
// now and then as a rewrite does when a replacement brings a ";".
TEST(GrammarGrowingKeys, FindTheFirstKeyAsComparingDoes) {
    randomText random(11);
    for (int round = 0; round < 12; ++round) {
        const std::string text = random.pick("aab", 200, 300);
        growingKeys keys;
        std::vector<std::string> added;
        for (int step = 0; step < 150; ++step) {
            if (random.number(0, 19) == 0) {
                const auto kept =
                    static_cast<std::size_t>(random.number(0, static_cast<int>(added.size())));
                keys.cut(kept);
                added.resize(kept);
            } else {
                added.push_back(random.pick("aabc", 0, 6));
                keys.add(added.back());
            }
            ASSERT_EQ(keys.size(), added.size());
            for (std::size_t at = 0; at < text.size();
                 at += 1 + static_cast<std::size_t>(step % 3)) {
                ASSERT_EQ(keys.firstAt(text, at),
                          firstByComparing(added, 0, added.size(), text, at))
                    << "round " << round << " step " << step << " at " << at;
            }
        }
    }
}

// The text the walks of rules.h run over, as the lookups give it them.
struct plainWalkText {
    std::string_view text;
    std::size_t find(char c, std::size_t from) const { return text.find(c, from); }
    std::size_t findBefore(char c, std::size_t from, std::size_t limit) const {
        const std::size_t found = text.find(c, from);
        return found < limit ? found : noPosition;
    }
};

// Where a walk of rules.h lands from the ":" (keys) or ";" (values) at
// `at`: the rule of the old text there, or none when it ends or wraps.
template <template <class> class walk>
std::optional<oldRules::piece> stepFrom(const plainWalkText& text, std::size_t at) {
    walk<plainWalkText> going(text, {noPosition, 0, at});
    if (!going.advance() || going.wrapped() || going.place().end == noPosition) {
        return std::nullopt;
    }
    const walkPlace place = going.place();
    return oldRules::piece{place.start - 1, place.end};
}

// Each rule is where a walk lands from the one before (the first from where
// the old rules begin), and the walk from any ":" or ";" past there lands on
// the rule keyFrom and valueFrom give.
template <template <class> class walk>
void expectWhereWalksLand(const std::string& text, std::size_t from, char end,
                          const std::vector<oldRules::piece>& rules,
                          std::size_t (oldRules::*landing)(std::size_t) const,
                          const oldRules& old) {
    const plainWalkText plain{text};
    std::size_t last = text.find(end, from);
    for (const oldRules::piece& rule : rules) {
        const std::optional<oldRules::piece> step = stepFrom<walk>(plain, last);
        ASSERT_TRUE(step && step->mark == rule.mark && step->end == rule.end) << text;
        last = rule.end;
    }
    ASSERT_TRUE(last == noPosition || !stepFrom<walk>(plain, last)) << text;
    for (std::size_t at = text.find(end, from); at != noPosition; at = text.find(end, at + 1)) {
        const std::optional<oldRules::piece> step = stepFrom<walk>(plain, at);
        const std::size_t rule = (old.*landing)(at);
        if (!step) {
            ASSERT_EQ(rule, rules.size()) << text << " from " << at;
        } else {
            ASSERT_LT(rule, rules.size()) << text << " from " << at;
            ASSERT_TRUE(rules[rule].mark == step->mark && rules[rule].end == step->end)
                << text << " from " << at;
        }
    }
}

// Keys of few characters, many of them the same or each other's start, so
// that a key before the first asked for often stands where one after it does.
TEST(GrammarOldRules, AreWhereTheWalksStepAndGiveTheFirstKeyAsked) {
    randomText random(12);
    for (int round = 0; round < 40; ++round) {
        std::string text = random.pick("ab", 0, 4);
        for (int rules = random.number(1, 120); rules > 0; --rules) {
            text += random.pick("aab;", 0, 3) + ":" + random.pick("ab:", 0, 3) + ";";
        }
        text += random.pick("ab:;", 0, 4);
        const auto from = static_cast<std::size_t>(random.number(0, static_cast<int>(text.size())));
        oldRules rules(text, from);
        expectWhereWalksLand<keyWalk>(text, from, ':', rules.keys(), &oldRules::keyFrom, rules);
        expectWhereWalksLand<valueWalk>(text, from, ';', rules.values(), &oldRules::valueFrom,
                                        rules);
        std::vector<std::string> keys;
        for (const oldRules::piece& key : rules.keys()) {
            keys.push_back(text.substr(key.mark + 1, key.end - key.mark - 1));
        }
        for (std::size_t at = from; at < text.size(); ++at) {
            const auto first =
                static_cast<std::size_t>(random.number(0, static_cast<int>(keys.size())));
            const auto last = static_cast<std::size_t>(
                random.number(static_cast<int>(first), static_cast<int>(keys.size())));
            const long expected = firstByComparing(keys, first, last, text, at);
            const std::size_t found = rules.firstKeyAt(at, first, last);
            ASSERT_EQ(found == noPosition ? -1L : static_cast<long>(found), expected)
                << text << " at " << at << " rules " << first << " to " << last;
        }
    }
}

} // namespace

// The keys a rewrite meets past its automaton's: those that settle one by
// one as the position passes them, and the rules of the old text past the
// position. Each is checked against comparing key by key.
#include "grammar/growing_keys.h"
#include "grammar/old_rules.h"
#include "grammar/rules.h"
#include "tests/support/random_text.h"

#include <gtest/gtest.h>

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

// Where the walks step in a plain text, from one ":" (keys) or ";" (values).
struct walked {
    std::vector<oldRules::piece> keys;
    std::vector<oldRules::piece> values;
};

walked walkPlainly(const std::string& text, std::size_t from) {
    walked found;
    for (std::size_t colon = text.find(':', from); colon != std::string::npos;) {
        const std::size_t semicolon = text.find(';', colon);
        if (semicolon == std::string::npos || text.find(':', semicolon + 1) == std::string::npos) {
            break;
        }
        colon = text.find(':', semicolon + 1);
        found.keys.push_back({semicolon, colon});
    }
    for (std::size_t semicolon = text.find(';', from); semicolon != std::string::npos;) {
        const std::size_t colon = text.find(':', semicolon);
        if (colon == std::string::npos || text.find(';', colon + 1) == std::string::npos) {
            break;
        }
        semicolon = text.find(';', colon + 1);
        found.values.push_back({colon, semicolon});
    }
    return found;
}

bool samePieces(const std::vector<oldRules::piece>& a, const std::vector<oldRules::piece>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].mark != b[i].mark || a[i].end != b[i].end) {
            return false;
        }
    }
    return true;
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
        const walked plainly = walkPlainly(text, from);
        ASSERT_TRUE(samePieces(rules.keys(), plainly.keys)) << text << " from " << from;
        ASSERT_TRUE(samePieces(rules.values(), plainly.values)) << text << " from " << from;
        for (std::size_t colon = text.find(':', from); colon != std::string::npos;
             colon = text.find(':', colon + 1)) {
            const std::size_t semicolon = text.find(';', colon);
            std::size_t expected = 0;
            while (expected < rules.keys().size() && rules.keys()[expected].mark < semicolon) {
                ++expected;
            }
            ASSERT_EQ(rules.keyFrom(colon), expected) << text << " colon " << colon;
        }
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

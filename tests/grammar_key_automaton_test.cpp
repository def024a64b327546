#include "grammar/key_automaton.h"
#include "tests/support/random_text.h"
#include "tests/support/repeated_text.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// The first key, in their order, that the text holds from the position on.
int firstKeyByComparing(const std::vector<std::string>& keys, std::string_view text,
                        std::size_t position) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (text.substr(position, keys[i].size()) == keys[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Every position asked alone, then in stretches of a few lengths, the last
// of each reaching the end of the text.
void expectFirstKeysOf(const keyAutomaton& automaton, const std::vector<std::string>& keys,
                       const std::string& text) {
    std::vector<int> expected;
    for (std::size_t position = 0; position < text.size(); ++position) {
        expected.push_back(firstKeyByComparing(keys, text, position));
        ASSERT_EQ(automaton.firstKeyAt(text, position), expected.back())
            << "text \"" << text << "\" position " << position;
    }
    EXPECT_EQ(automaton.firstKeyAt(text, text.size()), -1);
    for (std::size_t stretch : {std::size_t{1}, std::size_t{7}, text.size() + 1}) {
        std::vector<int> answers;
        for (std::size_t from = 0; from < text.size(); from += stretch) {
            const std::size_t to = std::min(text.size(), from + stretch);
            automaton.firstKeysIn(text, from, to, answers);
            ASSERT_EQ(answers, std::vector<int>(expected.begin() + static_cast<long>(from),
                                                expected.begin() + static_cast<long>(to)))
                << "text \"" << text << "\" from " << from << " to " << to;
        }
    }
}

// With each state's moves kept, and with them found through the failure links.
void expectFirstKeys(const std::vector<std::string>& keys, const std::string& text) {
    const std::vector<std::string_view> views(keys.begin(), keys.end());
    expectFirstKeysOf(keyAutomaton(views), keys, text);
    expectFirstKeysOf(keyAutomaton(views, 0), keys, text);
}

struct keysCase {
    const char* name;
    std::vector<std::string> keys;
    std::string text;
};

void PrintTo(const keysCase& row, std::ostream* out) {
    *out << row.name;
}

class GrammarFirstKeys : public ::testing::TestWithParam<keysCase> {};

TEST_P(GrammarFirstKeys, AreThoseFoundByComparing) {
    expectFirstKeys(GetParam().keys, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GrammarFirstKeys,
    ::testing::Values(
        keysCase{"one_key_of_one_character", {"a"}, "baab"},
        keysCase{"keys_of_one_character_among_longer", {"ab", "b", "a", "ba"}, "abba"},
        keysCase{"prefixes_of_each_other_longest_first", {"abcd", "abc", "ab", "a"}, "abcabdab"},
        keysCase{"prefixes_of_each_other_shortest_first", {"a", "ab", "abc"}, "abcabca"},
        keysCase{"suffixes_of_each_other", {"c", "bc", "abc", "xabc"}, "xabcabcbcc"},
        keysCase{"a_later_key_deeper_than_the_first", {"b", "ab", "cab"}, "cabab"},
        keysCase{"equal_keys_the_first_wins", {"ba", "ab", "ab", "ba"}, "abab"},
        // The state for "aab" is reached only through the failure link of
        // "aaab".
        keysCase{"reached_by_a_failure_link", {"aaab", "aab", "b"}, "xaaabaab"},
        // The failure links of a long chain of states, each through the
        // failure link of the one before.
        keysCase{"failure_links_of_a_long_chain",
                 {repeated("ab", 40) + "c", "abab", "bc"},
                 repeated("ab", 60) + "c" + repeated("ab", 39) + "c"},
        // One key lies below "ba", reversed, whose failure link holds another.
        keysCase{"one_key_deep_past_another", {"xab", "a"}, "xabab"},
        // Read backwards, the text leaves the first key's tail for the
        // middle of the second's, which no run has read yet.
        keysCase{"falls_into_the_middle_of_a_tail_not_read",
                 {"b" + std::string(40, 'a') + "x", "c" + std::string(50, 'a')},
                 "c" + std::string(50, 'a') + "x"},
        // Deep in the first key's tail, what has been read ends the second.
        keysCase{"a_key_ends_inside_a_tail", {"rrrcbaq", "cba"}, "rrrcbaqcbaq"},
        keysCase{"long_keys_over_a_long_run",
                 {std::string(300, 'a') + "b", std::string(301, 'a')},
                 std::string(1000, 'a') + "b" + std::string(400, 'a')},
        keysCase{"characters_past_127",
                 {"\xff",
                  "\x80"
                  "a",
                  "a\xff", "a\x80"},
                 "a\xff\x80"
                 "a\x80"},
        keysCase{"no_key_in_the_text", {"xy", "yx"}, "aaaa"},
        // Each key's chain is linked as far as the states its failure links
        // lead to are: "cba" waits for "cb", which waits for "c".
        keysCase{
            "failure_links_linked_after_the_chains_that_lead_there", {"c", "cb", "cba"}, "cbacbc"},
        // Matches across the edges of stretches.
        keysCase{"keys_across_stretches",
                 {"ba" + std::string(40, 'a'), "aab", "b"},
                 repeated(std::string(37, 'a') + "b", 1000)}),
    printedRowName{});

// Many keys over a small alphabet, so that states share long failure chains
// and the first key of a state often comes from one of its failure links.
TEST(GrammarFirstKeysOfRandomKeys, AreThoseFoundByComparing) {
    randomText random(7);
    for (int round = 0; round < 3000; ++round) {
        const std::string alphabet = round % 3 == 0 ? "ab" : "abc";
        std::vector<std::string> keys;
        for (int count = random.number(1, 40); count > 0; --count) {
            keys.push_back(random.pick(alphabet, 1, round % 5 == 0 ? 24 : 6));
        }
        expectFirstKeys(keys, random.pick(alphabet, 0, 200));
    }
}

// Many keys over a dozen characters, so that states have many children and
// each keeps where every character leads.
TEST(GrammarFirstKeysOfManyRandomKeys, AreThoseFoundByComparing) {
    randomText random(13);
    const std::string alphabet = "abcdefghijkl";
    for (int round = 0; round < 100; ++round) {
        std::vector<std::string> keys;
        for (int count = random.number(300, 600); count > 0; --count) {
            keys.push_back(random.pick(alphabet, 1, 3));
        }
        const std::vector<std::string_view> views(keys.begin(), keys.end());
        ASSERT_TRUE(keyAutomaton(views).keepsEveryMove());
        expectFirstKeys(keys, random.pick(alphabet, 0, 300));
    }
}

// A few long keys over a text of pieces of them, so that runs lead deep into
// one key, leave it for the middle of another and read what others read
// before. Keys that all end in a character they hold nowhere else hold no
// other key deep inside them.
TEST(GrammarFirstKeysOfLongRandomKeys, AreThoseFoundByComparing) {
    randomText random(11);
    for (int round = 0; round < 300; ++round) {
        const std::string alphabet = round % 3 == 0 ? "ab" : "abc";
        std::vector<std::string> keys;
        for (int count = random.number(1, 6); count > 0; --count) {
            keys.push_back(round % 3 == 2 ? random.pick("ac", 0, 300) + "b"
                                          : random.pick(alphabet, 1, 300));
        }
        std::string text;
        for (int piece = random.number(0, 12); piece > 0; --piece) {
            const std::string& key =
                keys[static_cast<std::size_t>(random.number(0, static_cast<int>(keys.size()) - 1))];
            const auto from =
                static_cast<std::size_t>(random.number(0, static_cast<int>(key.size()) - 1));
            text += key.substr(from) + random.pick(alphabet, 0, 3);
        }
        expectFirstKeys(keys, text);
    }
}

// Keys cut from one string, so that the failure links of one key's chain
// lead into the middle of others', often of keys written after it.
TEST(GrammarFirstKeysOfKeysCutFromOneString, AreThoseFoundByComparing) {
    randomText random(19);
    for (int round = 0; round < 300; ++round) {
        const std::string whole = random.pick(round % 2 == 0 ? "ab" : "abc", 20, 120);
        const auto piece = [&](int longest) {
            const int from = random.number(0, static_cast<int>(whole.size()) - 1);
            return whole.substr(static_cast<std::size_t>(from),
                                static_cast<std::size_t>(random.number(1, longest)));
        };
        std::vector<std::string> keys;
        for (int count = random.number(1, 30); count > 0; --count) {
            keys.push_back(piece(60));
        }
        expectFirstKeys(keys, piece(120) + random.pick("abc", 0, 4) + piece(120));
    }
}

// Which keys stand in some texts: those found by a plain search.
TEST(GrammarKeysInTexts, AreThoseFoundBySearching) {
    randomText random(17);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> keys;
        for (int count = random.number(1, 12); count > 0; --count) {
            keys.push_back(random.pick("abc", 0, round % 4 == 0 ? 20 : 4));
        }
        const std::vector<std::string> texts = {random.pick("abc", 0, 30), random.pick("ab", 0, 10),
                                                ""};
        const std::vector<std::string_view> views(keys.begin(), keys.end());
        const std::vector<bool> found = keyAutomaton(views).keysIn({texts.begin(), texts.end()});
        ASSERT_EQ(keyAutomaton(views, 0).keysIn({texts.begin(), texts.end()}), found);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            bool stands = false;
            for (const std::string& text : texts) {
                stands = stands || (!keys[k].empty() && text.find(keys[k]) != std::string::npos);
            }
            ASSERT_EQ(found[k], stands) << "key \"" << keys[k] << "\" in \"" << texts[0] << "\"";
        }
    }
}

} // namespace

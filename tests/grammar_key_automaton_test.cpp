#include "grammar/key_automaton.h"
#include "tests/support/random_text.h"
#include "tests/support/repeated_text.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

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

// Every position asked in order, as a run asks, then positions again from
// the end, each of which starts a window of its own over states made
// already (a few hundred of them: each window reads thousands).
void expectFirstKeys(const std::vector<std::string>& keys, const std::string& text) {
    const std::vector<std::string_view> views(keys.begin(), keys.end());
    const keyAutomaton automaton(views);
    keyWindow window(automaton, text);
    for (std::size_t position = 0; position < text.size(); ++position) {
        ASSERT_EQ(window.firstKeyAt(position), firstKeyByComparing(keys, text, position))
            << "text \"" << text << "\" position " << position;
    }
    const std::size_t stride = text.size() / 300 + 1;
    for (std::size_t position = text.size(); position >= stride;) {
        position -= stride;
        ASSERT_EQ(window.firstKeyAt(position), firstKeyByComparing(keys, text, position))
            << "text \"" << text << "\" position " << position << ", asked backwards";
    }
}

struct keysCase {
    const char* name;
    std::vector<std::string> keys;
    std::string text;
};

void PrintTo(const keysCase& row, std::ostream* out) {
    *out << row.name;
}

class FirstKeys : public ::testing::TestWithParam<keysCase> {};

TEST_P(FirstKeys, AreThoseFoundByComparing) {
    expectFirstKeys(GetParam().keys, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstKeys,
    ::testing::Values(
        keysCase{"one_key_of_one_character", {"a"}, "baab"},
        keysCase{"keys_of_one_character_among_longer", {"ab", "b", "a", "ba"}, "abba"},
        keysCase{"prefixes_of_each_other_longest_first", {"abcd", "abc", "ab", "a"}, "abcabdab"},
        keysCase{"prefixes_of_each_other_shortest_first", {"a", "ab", "abc"}, "abcabca"},
        keysCase{"suffixes_of_each_other", {"c", "bc", "abc", "xabc"}, "xabcabcbcc"},
        keysCase{"a_later_key_deeper_than_the_first", {"b", "ab", "cab"}, "cabab"},
        keysCase{"equal_keys_the_first_wins", {"ba", "ab", "ab", "ba"}, "abab"},
        // The state for "aab" is reached only by falling back from "aaab",
        // before any run went through "aa" to it.
        keysCase{"reached_by_a_fallback_before_its_parent", {"aaab", "aab", "b"}, "xaaabaab"},
        // The fallbacks of a long chain of states, none of them made before
        // a run needs them, each through the fallback of the one before.
        keysCase{"fallbacks_of_a_long_chain",
                 {repeated("ab", 40) + "c", "abab", "bc"},
                 repeated("ab", 60) + "c" + repeated("ab", 39) + "c"},
        // One key lies below "ba", reversed, whose fallback holds another.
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
        // Windows of 16384 positions: matches across their edges, read
        // again from a window that follows.
        keysCase{"keys_across_windows",
                 {"ba" + std::string(40, 'a'), "aab", "b"},
                 repeated(std::string(37, 'a') + "b", 1000)}),
    printedRowName{});

// Many keys over a small alphabet, so that states share long fallback chains
// and the first key of a state often comes from one of its fallbacks.
TEST(FirstKeysOfRandomKeys, AreThoseFoundByComparing) {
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

// A few long keys over a text of pieces of them, so that runs lead deep into
// one key, leave it for the middle of another and read what others read
// before. Keys that all end in a character they hold nowhere else know no
// other key deep inside them.
TEST(FirstKeysOfLongRandomKeys, AreThoseFoundByComparing) {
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

} // namespace

// Sixteen positions asked at once, everywhere a window holds them and at
// the edge of each window, over a text several windows long: each bit is
// the answer of that position, or all are set where the window cannot tell.
TEST(BeginningsOfSixteen, AreThoseOfEachPosition) {
    randomText random(13);
    const std::vector<std::string> keys = {"abba", "bab", "aaab"};
    const std::vector<std::string_view> views(keys.begin(), keys.end());
    const keyAutomaton automaton(views);
    const std::string text = random.pick("ab", 60000, 60000);
    keyWindow asked(automaton, text);
    keyWindow answers(automaton, text);
    int told = 0;
    for (std::size_t position = 0; position + 16 <= text.size(); ++position) {
        asked.firstKeyAt(position);
        const std::uint32_t begins = asked.beginningsOfSixteen(position);
        if (begins == 0xFFFF) {
            continue;
        }
        ++told;
        for (std::size_t i = 0; i < 16; ++i) {
            ASSERT_EQ((begins >> i) & 1, answers.firstKeyAt(position + i) >= 0 ? 1U : 0U)
                << "position " << position << " + " << i;
        }
    }
    EXPECT_GT(told, 50000);
}

/*
 * Pins down what one rewrite of a text gives, as rows that hold a text, a start position and the
 * whole text expected back. One parameterised body runs each row through rewriteBranch and through
 * the slower reference in literalGrammar, so the two are tied to the same written results and not
 * merely to each other. The groups of rows differ in what they stress: start positions and odd
 * texts, the order of the rules, large sets of keys, and keys that are empty. A separate plain
 * test covers a result too large to allocate, which no row can express because it ends in an
 * exception.
 */
#include "grammar/grammar.h"
#include "tests/support/literal_grammar.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

// `start` counts from the beginning of `text`, rules included, and `expected` is the complete new
// text, rules included.
struct rewriteCase {
    // Row names keep to letters, digits and underscores, the characters GoogleTest accepts in the
    // name of a parameterised test.
    const char* name;
    std::string text;
    std::size_t start;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// rewriteCase. It keeps texts of thousands of characters out of the test listing.
void PrintTo(const rewriteCase& row, std::ostream* out) {
    *out << row.name;
}

class GrammarBranchRewrite : public ::testing::TestWithParam<rewriteCase> {};

TEST_P(GrammarBranchRewrite, GivesTheNewText) {
    const rewriteCase& row = GetParam();
    EXPECT_EQ(rewriteBranch(row.text, row.start), row.expected);
    EXPECT_EQ(literalGrammar::rewriteBranch(row.text, row.start), row.expected);
}

const std::string example = "{a:a[+a]a;+a:-a;}a[+a]a";
// The block is 17 characters long, so in `example` position 17 is the first "a", 20 the "a" inside
// the brackets and 22 the last "a".
const std::string block = "{a:a[+a]a;+a:-a;}";

INSTANTIATE_TEST_SUITE_P(
    WorkedExample, GrammarBranchRewrite,
    ::testing::Values(rewriteCase{"first_symbol", example, 17, block + "a[+a]a[-a]a[+a]a"},
                      rewriteCase{"inside_the_branch", example, 20, block + "a[+a[+a]a]a"},
                      rewriteCase{"after_the_branch", example, 22, block + "a[+a]a[+a]a"}),
    printedRowName{});

// A start at 0 or inside the block acts on the string after it, while a start at or past the end
// changes nothing. Starting at a "[" rewrites to the end of the branch around it: from 9 in
// "{a:b;}a[a[a]a]a" the nested branch and the "a" after it change, and the "]" at 13 stops the
// walk.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, GrammarBranchRewrite,
    ::testing::Values(
        rewriteCase{"from_an_opening_bracket_to_the_end_of_its_branch", "{a:b;}a[a[a]a]a", 9,
                    "{a:b;}a[a[b]b]a"},
        rewriteCase{"at_a_closing_bracket_nothing_changes", "{a:b;}]a", 6, "{a:b;}]a"},
        rewriteCase{"stops_at_a_closing_bracket", "{a:b;}a]a", 6, "{a:b;}b]a"},
        rewriteCase{"start_inside_the_rules_block", "{a:b;}a", 1, "{a:b;}b"},
        rewriteCase{"start_at_0", "{a:b;}a", 0, "{a:b;}b"},
        rewriteCase{"no_string_to_draw", "{a:b;}", 3, "{a:b;}"},
        rewriteCase{"start_at_the_end", "{a:b;}a", 7, "{a:b;}a"},
        rewriteCase{"start_at_no_position", "{a:b;}a", std::string::npos, "{a:b;}a"},
        rewriteCase{"no_braces", "a:ab;a", 5, "a:ab;a:ab"},
        rewriteCase{"empty_value", "{a:;}aa", 5, "{a:;}"},
        rewriteCase{"two_symbol_key_not_matched", "{ab:x;}aa", 7, "{ab:x;}aa"},
        rewriteCase{"two_symbol_key_matched", "{ab:x;}aab", 7, "{ab:x;}ax"},
        rewriteCase{"value_with_a_branch", "{a:a[a];}a[a]a", 9, "{a:a[a];}a[a][a[a]]a[a]"},
        rewriteCase{"semicolon_in_the_string", "{a:ab;}a;end", 7, "{a:ab;}ab;{a:ab"},
        rewriteCase{"semicolon_and_colon_in_the_string", "{a:ab;}a;end:", 7, "{a:ab;}ab;end:"},
        rewriteCase{"no_rules", "{}ab", 2, "{}ab"}, rewriteCase{"empty_text", "", 0, ""}),
    printedRowName{});

// The first matching index wins, whatever the length of the key.
INSTANTIATE_TEST_SUITE_P(
    RuleOrder, GrammarBranchRewrite,
    ::testing::Values(rewriteCase{"shorter_key_first", "{a:b;ab:c;}ab", 11, "{a:b;ab:c;}bb"},
                      rewriteCase{"longer_key_first", "{ab:c;a:b;}ab", 11, "{ab:c;a:b;}c"},
                      rewriteCase{"bracket_as_a_key", "{[:x;}[a]a", 6, "{[:x;}xa]a"},
                      rewriteCase{"key_across_a_closing_bracket", "{a]:x;}[a]a]a", 7,
                                  "{a]:x;}[xxa"}),
    printedRowName{});

// Many keys, looked for all at once, after the keys with a character that
// the rest of the text lacks are left out: one whose character the rest
// holds only far on must still be found, among keys of a few characters and
// of many.
std::string manyKeysThenLongRest(int keys, const std::string& before, const std::string& after,
                                 const std::string& last) {
    std::string rules;
    // With 12 keys the third characters run from "d" to "o", with 20 from "d" to "w". None of them
    // occurs in the rest, so "ac" is the one key that can match there. Together with "a", "b" and
    // "c" the keys use 15 or 23 different characters.
    for (int i = 0; i < keys; ++i) {
        rules += "ab" + std::string(1, static_cast<char>('d' + i)) + ":x;";
    }
    return before + rules + "ac:y;" + after + std::string(5000, 'a') + last;
}

// With braces, a start of 0 is moved past the block. Without them the start must be counted by
// hand: each "ab?:x;" takes 6 characters and "ac:y;" takes 5, giving 12 * 6 + 5 = 77 and 20 * 6 +
// 5 = 125. Changing the keys means changing these numbers.
INSTANTIATE_TEST_SUITE_P(ManyKeys, GrammarBranchRewrite,
                         ::testing::Values(rewriteCase{"settled_keys_of_few_characters",
                                                       manyKeysThenLongRest(12, "{", "}", "ac"), 0,
                                                       manyKeysThenLongRest(12, "{", "}", "y")},
                                           rewriteCase{"settled_keys_of_many_characters",
                                                       manyKeysThenLongRest(20, "{", "}", "ac"), 0,
                                                       manyKeysThenLongRest(20, "{", "}", "y")},
                                           rewriteCase{"keys_read_from_the_text_of_few_characters",
                                                       manyKeysThenLongRest(12, "", "", "ac"), 77,
                                                       manyKeysThenLongRest(12, "", "", "y")},
                                           rewriteCase{"keys_read_from_the_text_of_many_characters",
                                                       manyKeysThenLongRest(20, "", "", "ac"), 125,
                                                       manyKeysThenLongRest(20, "", "", "y")}),
                         printedRowName{});

// A rule with an empty key never matches; the next index is tried.
INSTANTIATE_TEST_SUITE_P(
    EmptyKeys, GrammarBranchRewrite,
    ::testing::Values(rewriteCase{"skipped_for_the_next_rule", "{:x;a:b;}a", 9, "{:x;a:b;}b"},
                      rewriteCase{"only_rule", "{:;}aa", 4, "{:;}aa"},
                      rewriteCase{"before_an_empty_value", "{:;a:;}a[a]a", 7, "{:;a:;}[]"}),
    printedRowName{});

// Shares its name with the parameterised fixture without using it; the instantiated suites carry a
// prefix such as EdgeCases/, so the two do not collide. The result would need 2 * 10^14
// characters, above the 2^47 (about 1.4 * 10^14) bytes a process usually gets on x86-64.
TEST(GrammarBranchRewrite, LeavesTheTextAsItWasWhenMemoryRunsOut) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator stops the program instead of throwing";
#else
    // Ten million "a", each becoming twenty million "b": more than the address
    // space holds, so the allocation fails whatever the memory policy.
    const std::string text = "{a:" + std::string(20000000, 'b') + ";}" + std::string(10000000, 'a');
    const std::string before = text;
    EXPECT_THROW(rewriteBranch(text, 0), std::bad_alloc);
    EXPECT_EQ(text, before);
#endif
}

} // namespace

#include "grammar/grammar.h"
#include "tests/support/literal_grammar.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct lookupCase {
    const char* name;
    std::string text;
    int index;
    std::string key;
    std::string value;
};

void PrintTo(const lookupCase& row, std::ostream* out) {
    *out << row.name;
}

class GrammarRuleLookup : public ::testing::TestWithParam<lookupCase> {};

// Each row is checked against the reference too, so that the reference the
// differential tests rely on is pinned to the same worked results.
TEST_P(GrammarRuleLookup, GivesKeyAndValue) {
    const lookupCase& row = GetParam();
    EXPECT_EQ(ruleKey(row.text, row.index), row.key);
    EXPECT_EQ(ruleValue(row.text, row.index), row.value);
    EXPECT_EQ(literalGrammar::ruleKey(row.text, row.index), row.key);
    EXPECT_EQ(literalGrammar::ruleValue(row.text, row.index), row.value);
}

const std::string example = "{a:a[+a]a;+a:-a;}a[+a]a";

INSTANTIATE_TEST_SUITE_P(
    WorkedExample, GrammarRuleLookup,
    ::testing::Values(lookupCase{"first_rule", example, 0, "a", "a[+a]a"},
                      lookupCase{"second_rule", example, 1, "+a", "-a"},
                      lookupCase{"one_past_the_rules", example, 2, "end", "{a:a[+a]a"},
                      // Past the rules the value walk restarts from the beginning.
                      lookupCase{"two_past_the_rules", example, 3, "end", "-a"},
                      lookupCase{"three_past_the_rules", example, 4, "end", "{a:a[+a]a"},
                      lookupCase{"negative_index", example, -5, "a", "a[+a]a"}),
    printedRowName{});

INSTANTIATE_TEST_SUITE_P(
    MalformedTexts, GrammarRuleLookup,
    ::testing::Values(
        lookupCase{"empty_text_index_0", "", 0, "", ""},
        lookupCase{"empty_text_index_1", "", 1, "end", ""},
        lookupCase{"spaces_are_kept", "{a : b ;}a ", 0, "a ", " b "},
        lookupCase{"last_rule_without_semicolon", "{a:b;c:d}x", 1, "c", "d}x"},
        lookupCase{"semicolon_in_the_string", "{a:b;}x;y", 1, "end", "{a:b"},
        lookupCase{"colon_in_the_string", "{a:b;}a:", 1, "end", "end"},
        lookupCase{"text_before_the_block", "x:{a:b;}a", 0, "a:b;}a", "b"},
        lookupCase{"no_braces", "a:b;a", 0, "a", "a:b"},
        // No ";" after the last ":" of the block: both walks wrap.
        lookupCase{"walks_wrap_index_2", "{a:b;c:d}x", 2, "{a", "{a:b"},
        lookupCase{"walks_wrap_index_3", "{a:b;c:d}x", 3, "c", "d}x"},
        lookupCase{"semicolons_before_the_block_index_1", "a;;{b:c}d", 1, "a;;{b", "c}d"},
        lookupCase{"semicolons_before_the_block_index_7", "a;;{b:c}d", 7, "a;;{b", "c}d"},
        lookupCase{"semicolons_before_the_block_index_8", "a;;{b:c}d", 8, "a;;{b", "a"},
        lookupCase{"closing_brace_first", "}a:b;", 1, "end", "end"}),
    printedRowName{});

// Walks that wrap repeat with a period, so huge indices cost one period. The
// reference would take minutes here, so only the results are checked.
TEST(GrammarRuleLookup, HugeIndicesFollowThePeriodOfTheWalk) {
    EXPECT_EQ(ruleKey(example, 2000000000), "end");
    EXPECT_EQ(ruleValue(example, 2000000000), "{a:a[+a]a");
    EXPECT_EQ(ruleValue(example, 2000000001), "-a");
    EXPECT_EQ(ruleKey("{a:b;c:d}x", 2147483647), "c");
    EXPECT_EQ(ruleValue("{a:b;c:d}x", 2147483647), "d}x");
    EXPECT_EQ(ruleKey("{a:b;c:d}x", 2147483646), "{a");
    EXPECT_EQ(ruleValue("{a:b;c:d}x", 2147483646), "{a:b");
    EXPECT_EQ(ruleKey("a;;{b:c}d", 2147483646), "a;;{b");
    EXPECT_EQ(ruleValue("a;;{b:c}d", 2147483646), "a");
}

TEST(GrammarRuleCount, CountsEverySemicolonOfTheText) {
    EXPECT_EQ(ruleCount(""), 0);
    EXPECT_EQ(ruleCount("{}"), 0);
    EXPECT_EQ(ruleCount(example), 2);
    EXPECT_EQ(ruleCount("{a:b;c:d}x"), 1);
    EXPECT_EQ(ruleCount("{a:b;}x;y"), 2);
    EXPECT_EQ(ruleCount(";{a:b;}x;y;"), 4);
}

} // namespace

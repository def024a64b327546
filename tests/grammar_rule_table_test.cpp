#include "grammar/grammar.h"
#include "tests/support/literal_grammar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct lookupCase {
    std::string text;
    int index;
    std::string key;
    std::string value;
};

class ruleLookup : public ::testing::TestWithParam<lookupCase> {};

// Each row is checked against the reference too, so that the reference the
// differential tests rely on is pinned to the same worked results.
TEST_P(ruleLookup, givesKeyAndValue) {
    const lookupCase& row = GetParam();
    EXPECT_EQ(ruleKey(row.text, row.index), row.key);
    EXPECT_EQ(ruleValue(row.text, row.index), row.value);
    EXPECT_EQ(literalGrammar::ruleKey(row.text, row.index), row.key);
    EXPECT_EQ(literalGrammar::ruleValue(row.text, row.index), row.value);
}

const std::string example = "{a:a[+a]a;+a:-a;}a[+a]a";

INSTANTIATE_TEST_SUITE_P(
    workedExample, ruleLookup,
    ::testing::Values(lookupCase{example, 0, "a", "a[+a]a"}, lookupCase{example, 1, "+a", "-a"},
                      lookupCase{example, 2, "end", "{a:a[+a]a"},
                      // Past the rules the value walk restarts from the beginning.
                      lookupCase{example, 3, "end", "-a"},
                      lookupCase{example, 4, "end", "{a:a[+a]a"},
                      lookupCase{example, -5, "a", "a[+a]a"}));

INSTANTIATE_TEST_SUITE_P(
    malformedTexts, ruleLookup,
    ::testing::Values(
        lookupCase{"", 0, "", ""}, lookupCase{"", 1, "end", ""},
        lookupCase{"{a : b ;}a ", 0, "a ", " b "}, lookupCase{"{a:b;c:d}x", 1, "c", "d}x"},
        lookupCase{"{a:b;}x;y", 1, "end", "{a:b"}, lookupCase{"{a:b;}a:", 1, "end", "end"},
        lookupCase{"x:{a:b;}a", 0, "a:b;}a", "b"}, lookupCase{"a:b;a", 0, "a", "a:b"},
        // No ";" after the last ":" of the block: both walks wrap.
        lookupCase{"{a:b;c:d}x", 2, "{a", "{a:b"}, lookupCase{"{a:b;c:d}x", 3, "c", "d}x"},
        lookupCase{"a;;{b:c}d", 1, "a;;{b", "c}d"}, lookupCase{"a;;{b:c}d", 7, "a;;{b", "c}d"},
        lookupCase{"a;;{b:c}d", 8, "a;;{b", "a"}, lookupCase{"}a:b;", 1, "end", "end"}));

// Walks that wrap repeat with a period, so huge indices cost one period. The
// reference would take minutes here, so only the results are checked.
TEST(ruleLookup, hugeIndicesFollowThePeriodOfTheWalk) {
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

TEST(ruleCount, countsEverySemicolonOfTheText) {
    EXPECT_EQ(ruleCount(""), 0);
    EXPECT_EQ(ruleCount("{}"), 0);
    EXPECT_EQ(ruleCount(example), 2);
    EXPECT_EQ(ruleCount("{a:b;c:d}x"), 1);
    EXPECT_EQ(ruleCount("{a:b;}x;y"), 2);
    EXPECT_EQ(ruleCount(";{a:b;}x;y;"), 4);
}

} // namespace

#include "grammar/grammar.h"
#include "tests/support/literal_grammar.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

struct rewriteCase {
    std::string text;
    std::size_t start;
    std::string expected;
};

class branchRewrite : public ::testing::TestWithParam<rewriteCase> {};

TEST_P(branchRewrite, givesTheNewText) {
    const rewriteCase& row = GetParam();
    EXPECT_EQ(rewriteBranch(row.text, row.start), row.expected);
    EXPECT_EQ(literalGrammar::rewriteBranch(row.text, row.start), row.expected);
}

const std::string example = "{a:a[+a]a;+a:-a;}a[+a]a";
const std::string block = "{a:a[+a]a;+a:-a;}";

INSTANTIATE_TEST_SUITE_P(workedExample, branchRewrite,
                         ::testing::Values(rewriteCase{example, 17, block + "a[+a]a[-a]a[+a]a"},
                                           rewriteCase{example, 20, block + "a[+a[+a]a]a"},
                                           rewriteCase{example, 22, block + "a[+a]a[+a]a"}));

INSTANTIATE_TEST_SUITE_P(
    edgeCases, branchRewrite,
    ::testing::Values(rewriteCase{"{a:b;}a[a[a]a]a", 9, "{a:b;}a[a[b]b]a"},
                      rewriteCase{"{a:b;}]a", 6, "{a:b;}]a"},
                      rewriteCase{"{a:b;}a]a", 6, "{a:b;}b]a"},
                      rewriteCase{"{a:b;}a", 1, "{a:b;}b"}, rewriteCase{"{a:b;}a", 0, "{a:b;}b"},
                      rewriteCase{"{a:b;}", 3, "{a:b;}"}, rewriteCase{"{a:b;}a", 7, "{a:b;}a"},
                      rewriteCase{"{a:b;}a", std::string::npos, "{a:b;}a"},
                      rewriteCase{"a:ab;a", 5, "a:ab;a:ab"}, rewriteCase{"{a:;}aa", 5, "{a:;}"},
                      rewriteCase{"{ab:x;}aa", 7, "{ab:x;}aa"},
                      rewriteCase{"{ab:x;}aab", 7, "{ab:x;}ax"},
                      rewriteCase{"{a:a[a];}a[a]a", 9, "{a:a[a];}a[a][a[a]]a[a]"},
                      rewriteCase{"{a:ab;}a;end", 7, "{a:ab;}ab;{a:ab"},
                      rewriteCase{"{a:ab;}a;end:", 7, "{a:ab;}ab;end:"},
                      rewriteCase{"{}ab", 2, "{}ab"}, rewriteCase{"", 0, ""}));

// The first matching index wins, whatever the length of the key.
INSTANTIATE_TEST_SUITE_P(ruleOrder, branchRewrite,
                         ::testing::Values(rewriteCase{"{a:b;ab:c;}ab", 11, "{a:b;ab:c;}bb"},
                                           rewriteCase{"{ab:c;a:b;}ab", 11, "{ab:c;a:b;}c"},
                                           rewriteCase{"{[:x;}[a]a", 6, "{[:x;}xa]a"},
                                           rewriteCase{"{a]:x;}[a]a]a", 7, "{a]:x;}[xxa"}));

// A rule with an empty key never matches; the next index is tried.
INSTANTIATE_TEST_SUITE_P(emptyKeys, branchRewrite,
                         ::testing::Values(rewriteCase{"{:x;a:b;}a", 9, "{:x;a:b;}b"},
                                           rewriteCase{"{:;}aa", 4, "{:;}aa"},
                                           rewriteCase{"{:;a:;}a[a]a", 7, "{:;a:;}[]"}));

TEST(branchRewrite, leavesTheTextAsItWasWhenMemoryRunsOut) {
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

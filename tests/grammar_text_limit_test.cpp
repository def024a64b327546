// A rewrite whose result would pass the length limit gives nothing: the
// caller's text stays as it was, whichever way the rewrite is done.
#include "grammar/grammar.h"
#include "grammar/branch_rewriting.h"
#include "grammar/text_limit.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

struct limitCase {
    const char* name;
    std::string text;
    std::size_t start;
};

// Rules fixed in the block, a long branch cut into parts, and rules read from
// the text as it is being rewritten.
const limitCase limitCases[] = {
    {"fixed rules", "{a:aa;}aaaa", 7},
    {"fixed rules, long branch", "{a:aa;}" + std::string(3'000'000, 'a'), 7},
    {"rules read from the changing text", "a:a[+a]a;+a]a", 1},
};

TEST(RewriteLimit, ResultUpToTheLimitIsGivenAndPastItRefused) {
    for (const limitCase& c : limitCases) {
        SCOPED_TRACE(c.name);
        const std::string whole = rewriteBranch(c.text, c.start);
        ASSERT_GT(whole.size(), c.text.size());
        EXPECT_EQ(rewriteBranchWithin(c.text, c.start, whole.size()), whole);
        EXPECT_THROW(rewriteBranchWithin(c.text, c.start, whole.size() - 1), std::bad_alloc);
    }
}

TEST(RewriteLimit, TextThatDoublesPerSymbolStopsAtTheLimitInsteadOfTakingAllMemory) {
    // Its second generation would need more than 4 GB.
    const std::string once = rewriteBranch("a:a[+a]a;+a]a", 1);
    EXPECT_THROW(rewriteBranchWithin(once, 1, std::size_t{1} << 20), std::bad_alloc);
}

TEST(RewriteLimit, DefaultIsAShareOfTheMachinesMemory) {
    EXPECT_GE(longestRewrite(), std::size_t{64} << 20);
}

} // namespace

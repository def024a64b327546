// A rewrite whose result would pass the length limit gives nothing: the
// caller's text stays as it was, whichever way the rewrite is done, and the
// refusal tells both sizes.
#include "grammar/text_limit.h"
#include "grammar/grammar.h"
#include "grammar/text_limit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <string>

namespace {

struct limitCase {
    const char* name;
    std::string text;
    std::size_t start;
};

// Rules settled in the block, a long branch cut into parts, many long keys,
// a value read past the block, and rules read from the changing text.
const limitCase limitCases[] = {
    {"settled rules", "{a:aa;}aaaa", 7},
    {"settled rules, long branch", "{a:aa;}" + std::string(3'000'000, 'a'), 7},
    {"long keys", "{" + std::string(40, 'a') + "b:x;a:aa;}" + std::string(100, 'a'), 0},
    {"value read past the block", "{a:aa;}aend;end;", 7},
    {"rules read from the changing text", "a:a[+a]a;+a]a", 1},
};

TEST(RewriteLimit, ResultUpToTheLimitIsGivenAndPastItRefusedWithBothSizes) {
    for (const limitCase& c : limitCases) {
        SCOPED_TRACE(c.name);
        const std::string whole = rewriteBranch(c.text, c.start);
        ASSERT_GT(whole.size(), c.text.size());
        EXPECT_EQ(rewriteBranchWithin(c.text, c.start, whole.size()), whole);
        try {
            rewriteBranchWithin(c.text, c.start, whole.size() - 1);
            ADD_FAILURE() << "not refused";
        } catch (const rewriteTooLong& refusal) {
            EXPECT_EQ(refusal.limit(), whole.size() - 1);
            // The rewrite from the text as it changes stops at the first
            // step past the limit.
            EXPECT_GE(refusal.needed(), whole.size());
            EXPECT_LE(refusal.needed(), whole.size() + 6);
        }
    }
}

TEST(RewriteLimit, TextThatDoublesPerSymbolStopsAtTheLimitInsteadOfTakingAllMemory) {
    // Its second generation would need more than 4 GB.
    const std::string once = rewriteBranch("a:a[+a]a;+a]a", 1);
    EXPECT_THROW(rewriteBranchWithin(once, 1, std::size_t{1} << 20), rewriteTooLong);
    const std::string plain = rewriteBranch("a:a[+a]a;a", 1);
    EXPECT_THROW(rewriteBranchWithin(plain, 1, std::size_t{1} << 20), rewriteTooLong);
}

TEST(RewriteLimit, RefusalIsAnOutOfMemoryToCallersThatKnowNoMore) {
    EXPECT_THROW(rewriteBranchWithin("{a:aa;}aaaa", 7, 5), std::bad_alloc);
}

TEST(RewriteLimit, DefaultIsAShareOfTheMachinesMemory) {
    EXPECT_GE(longestRewrite(), std::size_t{64} << 20);
}

// On a 32-bit size_t, "{a:aaaaaaaaaaaaaaaa;}a" grown eight times needs 2^32
// characters; the same sums in a 32-bit count must saturate, not wrap.
TEST(CheckedLength, SumsThatDoNotFitSaturate) {
    std::uint32_t length = 0;
    const std::uint32_t pieces = std::uint32_t{1} << 28;
    for (std::uint32_t i = 0; i < pieces; i += 1 << 20) {
        length = checkedSum<std::uint32_t>(length, std::uint32_t{16} << 20);
    }
    EXPECT_EQ(length, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(checkedSum<std::uint32_t>(0xFFFFFFF0u, 0x0Fu), 0xFFFFFFFFu);
    EXPECT_EQ(checkedSum<std::uint32_t>(0xFFFFFFF0u, 0x0Eu), 0xFFFFFFFEu);
    EXPECT_EQ(checkedSum<std::uint16_t>(30000, 30000, 10000), 0xFFFF);
    EXPECT_EQ(checkedSum<std::uint16_t>(30000, 30000, 5535), 65535 - 0);
    EXPECT_EQ(checkedSum<std::uint16_t>(30000, 30000, 5534), 65534);
}

TEST(CheckedLength, SaturatedLengthIsRefusedWhateverTheLimit) {
    const std::size_t most = std::numeric_limits<std::size_t>::max();
    EXPECT_THROW(refuseLongerThan(most, most), rewriteTooLong);
    EXPECT_NO_THROW(refuseLongerThan(most, most - 1));
    try {
        refuseLongerThan(100, checkedSum<std::size_t>(most - 5, 10));
        ADD_FAILURE() << "not refused";
    } catch (const rewriteTooLong& refusal) {
        EXPECT_EQ(refusal.needed(), most);
        EXPECT_EQ(refusal.limit(), 100u);
    }
}

} // namespace

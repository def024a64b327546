// A rewrite whose result would pass the length limit gives nothing: the
// caller's text stays as it was, whichever way the rewrite is done, and the
// refusal tells both sizes.
#include "grammar/grammar.h"
#include "grammar/text_limit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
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

TEST(GrammarRewriteLimit, ResultUpToTheLimitIsGivenAndPastItRefusedWithBothSizes) {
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
            EXPECT_EQ(refusal.needed(), whole.size());
        }
    }
}

TEST(GrammarRewriteLimit, TextThatDoublesPerSymbolStopsAtTheLimitInsteadOfTakingAllMemory) {
    // Its second generation would need more than 4 GB.
    const std::string once = rewriteBranch("a:a[+a]a;+a]a", 1);
    EXPECT_THROW(rewriteBranchWithin(once, 1, std::size_t{1} << 20), rewriteTooLong);
    const std::string plain = rewriteBranch("a:a[+a]a;a", 1);
    EXPECT_THROW(rewriteBranchWithin(plain, 1, std::size_t{1} << 20), rewriteTooLong);
}

// Where each "{", "}", ":" and ";" of the new text stands is kept too, eight
// bytes each, once a walk through the rules reads there: a text made of them
// is refused once those would take more than the limit, even though the
// text itself is shorter. Where no walk reads there, nothing is kept.
TEST(GrammarRewriteLimit, PlacesOfStructuralCharactersAreHeldToTheLimitToo) {
    const std::string semicolons = "ab:c;" + std::string(400'000, ';') + "ab";
    const std::string grown = rewriteBranch(semicolons, 0);
    EXPECT_EQ(rewriteBranchWithin(semicolons, 0, 64 * grown.size()), grown);
    EXPECT_THROW(rewriteBranchWithin(semicolons, 0, 2 * grown.size()), std::bad_alloc);

    const std::string braces = "{a:" + std::string(16, '}') + ";}" + std::string(200'000, 'a');
    const std::string many = rewriteBranch(braces, 0);
    ASSERT_EQ(many.size(), braces.size() + 15 * 200'000);
    EXPECT_EQ(rewriteBranchWithin(braces, 0, many.size()), many);
}

TEST(GrammarRewriteLimit, RefusalIsAnOutOfMemoryToCallersThatKnowNoMore) {
    EXPECT_THROW(rewriteBranchWithin("{a:aa;}aaaa", 7, 5), std::bad_alloc);
}

// The machine's memory as the kernel tells it, in bytes; 0 where it does not.
std::uint64_t memoryTotal() {
    std::ifstream info("/proc/meminfo");
    std::string name;
    std::uint64_t kilobytes = 0;
    while (info >> name >> kilobytes) {
        if (name == "MemTotal:") {
            return kilobytes * 1024;
        }
        info.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}

TEST(GrammarRewriteLimit, DefaultIsAQuarterOfTheMachinesMemory) {
    const std::uint64_t total = memoryTotal();
    if (total == 0 || total / 4 > std::numeric_limits<std::size_t>::max()) {
        GTEST_SKIP() << "no /proc/meminfo here";
    }
    const std::uint64_t limit = longestRewrite();
    EXPECT_LE(limit, total / 4);
    EXPECT_GE(limit, total / 4 - 4096);
}

// "{a:" and 2^16 "a", then as many in the string: the new text has
// 2^32 + 2^16 + 5 characters, more than a 32-bit size_t counts, and its
// length must not wrap to a small one there.
TEST(GrammarRewriteLimit, LengthPastWhatSizeTCountsIsRefusedAsTheLargest) {
    const std::size_t n = std::size_t{1} << 16;
    const std::string text = "{a:" + std::string(n, 'a') + ";}" + std::string(n, 'a');
    const std::uint64_t length = std::uint64_t{n} * n + n + 5;
    try {
        rewriteBranchWithin(text, 0, std::size_t{1} << 24);
        ADD_FAILURE() << "not refused";
    } catch (const rewriteTooLong& refusal) {
        if (length > std::numeric_limits<std::size_t>::max()) {
            EXPECT_EQ(refusal.needed(), std::numeric_limits<std::size_t>::max());
        } else {
            EXPECT_EQ(refusal.needed(), length);
        }
        EXPECT_EQ(refusal.limit(), std::size_t{1} << 24);
    }
}

TEST(GrammarCheckedLength, SaturatedLengthIsRefusedWhateverTheLimit) {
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

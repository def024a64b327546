// Growth of the whole string against the literal reference, above all growth
// that comes back to an earlier text and so could never end the long way.
#include "tests/support/literal_grammar.h"
#include "tests/support/row_names.h"
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr unsigned long most = std::numeric_limits<unsigned long>::max();

// The first generations of `text`, each the literal rewrite of the one before.
std::vector<std::string> literalGenerations(const std::string& text, std::size_t count) {
    std::vector<std::string> generations = {text};
    while (generations.size() < count) {
        generations.push_back(literalGrammar::rewriteBranch(generations.back(), 0));
    }
    return generations;
}

// The exact text after `grow` generations of a growth that, from generation
// `start` on, repeats with `period`.
struct cycle {
    std::size_t start;
    std::size_t period;
};

cycle cycleOf(const std::vector<std::string>& generations) {
    for (std::size_t start = 0; start < generations.size(); ++start) {
        for (std::size_t period = 1; start + period < generations.size(); ++period) {
            if (generations[start + period] == generations[start]) {
                return {start, period};
            }
        }
    }
    ADD_FAILURE() << "no cycle in the first generations";
    return {0, 1};
}

std::string exactAfter(const std::vector<std::string>& generations, unsigned long grow) {
    const cycle found = cycleOf(generations);
    if (grow < found.start) {
        return generations[grow];
    }
    return generations[found.start + (grow - found.start) % found.period];
}

struct repeatingCase {
    const char* text;
    std::size_t period;
    unsigned long grow;
};

void PrintTo(const repeatingCase& row, std::ostream* out) {
    *out << row.text << " period " << row.period << " grow " << row.grow;
}

class ViewerGrowthRepeats : public testing::TestWithParam<repeatingCase> {};

TEST_P(ViewerGrowthRepeats, EndsAtOnceWithTheExactText) {
    const repeatingCase& row = GetParam();
    const std::vector<std::string> generations = literalGenerations(row.text, 40);
    ASSERT_EQ(cycleOf(generations).period, row.period);

    std::string line = row.text;
    std::ostringstream complaints;
    unsigned long seen = 0;
    growWholeString(line, row.grow, "sprout", complaints, [&](const std::string& grown) {
        if (seen == 100) {
            throw std::runtime_error("the cycle was not skipped");
        }
        // Before the skip, every text seen is the next generation.
        if (seen + 1 < 30) {
            EXPECT_EQ(grown, generations[seen + 1]);
        }
        ++seen;
    });
    EXPECT_EQ(line, exactAfter(generations, row.grow));
    EXPECT_EQ(complaints.str(), "");
}

// Each text in four rows, one for each phase of its cycle.
std::vector<repeatingCase> repeatingCases() {
    const std::vector<std::pair<const char*, std::size_t>> texts = {
        {"{a:b;b:c;}a", 1},               // settles after two generations
        {"{a:b;b:a;}a", 2},               // a link's rules that never settle
        {"{a:bc;b:;c:a;}a", 2},           // the size changes within the cycle
        {"{x:y;y:z[a];a:b;b:a;}x", 2},    // changes for a while, then repeats
        {"{ab:c;c:ab;}abab", 2},          // a key longer than a symbol
        {"{a:b;b:c;c:a;}abc", 3},         // every generation of one size
        {"{a:b;b:c;c:d;d:a;}ab[cd]a", 4}, // branches rewritten too
        {"{a:F;F:+;+:[a];[a]:a;}a", 4},   // a key with brackets
    };
    std::vector<repeatingCase> rows;
    for (const auto& [text, period] : texts) {
        for (unsigned long back = 0; back < 4; ++back) {
            rows.push_back({text, period, most - back});
        }
    }
    // Small counts end where the long way ends, mid-cycle or not.
    rows.push_back({"{a:b;b:c;c:a;}abc", 3, 7});
    rows.push_back({"{a:b;b:c;c:d;d:a;}ab[cd]a", 4, 13});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Cycles, ViewerGrowthRepeats, testing::ValuesIn(repeatingCases()),
                         printedRowName{});

TEST(ViewerGrowth, TextThatKeepsChangingIsSeenAfterEveryGeneration) {
    // A cycle longer than the ones watched for, and text that keeps growing.
    for (const char* text : {"{a:b;b:c;c:d;d:e;e:a;}a", "{a:ab;}a", "{a:b[c];b:a;c:;}a"}) {
        const std::vector<std::string> generations = literalGenerations(text, 24);
        std::string line = text;
        std::ostringstream complaints;
        std::vector<std::string> seen;
        growWholeString(line, 23, "sprout", complaints,
                        [&](const std::string& grown) { seen.push_back(grown); });
        EXPECT_EQ(seen, std::vector<std::string>(generations.begin() + 1, generations.end()))
            << text;
        EXPECT_EQ(line, generations.back()) << text;
    }
}

TEST(ViewerGrowth, LongTextsAreSkippedOnlyWhenTheyRepeatWhole) {
    // Long enough that only its ends are hashed: with the same ends every
    // generation, each looks like a repeat until the whole is compared.
    const std::string ends(40000, 'x');
    const std::string rules = "{a:b;b:c;c:d;d:e;e:a;f:g;g:f;}";
    for (const std::string& middle : {std::string("abcde"), std::string("fg")}) {
        const std::string start = rules + ends + middle + ends;
        std::vector<std::string> generations = {start};
        for (int generation = 0; generation < 10; ++generation) {
            generations.push_back(rewriteBranch(generations.back(), 0));
        }
        const std::size_t period = middle.size() == 5 ? 5 : 2;
        ASSERT_EQ(generations[period], start);
        for (unsigned long grow : {7ul, 1003ul, period == 2 ? most : 10ul}) {
            std::string line = start;
            std::ostringstream complaints;
            growWholeString(line, grow, "sprout", complaints);
            EXPECT_EQ(line, generations[grow % period]) << middle << " grow " << grow;
        }
    }
}

} // namespace

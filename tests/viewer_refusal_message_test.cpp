// A rewrite refused for its length says so in one line, the same in both
// programs but for their names.
#include "grammar/text_limit.h"
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ViewerRefusalMessage, GivesBothSizesAndKeepsTheText) {
    // The size needed comes first and the limit second.
    EXPECT_EQ(refusalMessage("sprout", rewriteTooLong(5000000000, 4000000000)),
              "sprout: the rewrite would need 5000000000 characters, more than the limit of "
              "4000000000: the text stays as it was\n");
    EXPECT_EQ(refusalMessage("sprout-render", rewriteTooLong(12, 11)),
              "sprout-render: the rewrite would need 12 characters, more than the limit of 11: "
              "the text stays as it was\n");
}

TEST(ViewerRefusalMessage, LengthThatDoesNotFitIsSaidAsMoreThanTheLargest) {
    // The largest size_t stands for a length that could not be counted, so the message says "more
    // than" it and does not give it as the exact size.
    const std::size_t most = std::numeric_limits<std::size_t>::max();
    EXPECT_EQ(refusalMessage("sprout", rewriteTooLong(most, 100)),
              "sprout: the rewrite would need more than " + std::to_string(most) +
                  " characters, more than the limit of 100: the text stays as it was\n");
}

TEST(ViewerRefusalMessage, SizesAreThoseOfTheRefusedRewrite) {
    try {
        // The rules take 7 characters and stay; the four "a" after them double to 8, and 7 + 8 =
        // 15 is over the limit of 10.
        rewriteBranchWithin("{a:aa;}aaaa", 7, 10);
        // Without this a rewrite that was not refused would pass the test unnoticed.
        FAIL() << "not refused";
    } catch (const rewriteTooLong& refusal) {
        EXPECT_EQ(refusalMessage("sprout", refusal),
                  "sprout: the rewrite would need 15 characters, more than the limit of 10: the "
                  "text stays as it was\n");
    }
}

} // namespace

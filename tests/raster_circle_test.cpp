/*
 * Draws circles through a recording plotter and compares the writes with hand-written lists,
 * counts and sets of offsets. Subtracting the centre makes the expected shape independent of where
 * the circle sits. One test draws on a memory surface instead, to see which points survive at its
 * corner.
 */
#include "tests/support/pixel_fixtures.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

using offsetSet = std::set<std::pair<int, int>>;

// The set drops order and repeated writes, so it shows the shape while the raw list shows the
// number of calls.
offsetSet distinctOffsets(const std::vector<pixelWrite>& writes, int cx, int cy) {
    offsetSet offsets;
    for (const pixelWrite& write : writes) {
        offsets.insert({write.x - cx, write.y - cy});
    }
    return offsets;
}

TEST(RasterCircleDrawer, NoRadiusDrawsNothing) {
    recordingPloter plot;
    circleDrawer cercle(&plot);
    // Writes from all four radii would pile up in one list, so a single check after the loop
    // covers them.
    for (const int radius : {0, -1, -3, INT_MIN}) {
        cercle.draw(10, 10, 255, radius);
    }
    EXPECT_TRUE(plot.writes.empty());
}

TEST(RasterCircleDrawer, RadiusOneWritesEightPointsInOrder) {
    recordingPloter plot;
    circleDrawer(&plot).draw(10, 10, 3, 1);
    // Each of the four neighbours appears twice because mirrored points coincide at radius 1,
    // hence 8 calls but 4 distinct pixels in the table below.
    const std::vector<pixelWrite> expected{{10, 9, 3},  {9, 10, 3}, {11, 10, 3}, {10, 9, 3},
                                           {10, 11, 3}, {9, 10, 3}, {11, 10, 3}, {10, 11, 3}};
    EXPECT_EQ(plot.writes, expected);
}

struct circleCase {
    int radius;
    std::size_t calls;
    std::size_t distinct;
};

void PrintTo(const circleCase& row, std::ostream* out) {
    *out << "radius " << row.radius;
}

class RasterCircleCounts : public testing::TestWithParam<circleCase> {};

TEST_P(RasterCircleCounts, CallsAndDistinctPixels) {
    const auto [radius, calls, distinct] = GetParam();
    recordingPloter plot;
    circleDrawer(&plot).draw(100, 200, 255, radius);
    EXPECT_EQ(plot.writes.size(), calls);
    const offsetSet offsets = distinctOffsets(plot.writes, 100, 200);
    EXPECT_EQ(offsets.size(), distinct);
    EXPECT_EQ(offsets.count({0, 0}), 0u) << "the centre is never written";
    for (const pixelWrite& write : plot.writes) {
        EXPECT_EQ(write.colour, 255);
    }
}

INSTANTIATE_TEST_SUITE_P(Radii, RasterCircleCounts,
                         testing::Values(circleCase{1, 8, 4}, circleCase{2, 16, 12},
                                         circleCase{5, 32, 28}, circleCase{6, 40, 32}),
                         printedRowName{});

TEST(RasterCircleDrawer, PointerCircleCoversTheseOffsets) {
    recordingPloter plot;
    circleDrawer(&plot).draw(50, 60, 3, 5);
    offsetSet expected;
    // Six pairs without a zero give 24 offsets; the two axis pairs give 4, since the set merges 0
    // and -0. That makes the 28 distinct pixels listed for radius 5.
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{
             {5, 0}, {5, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}, {1, 5}, {0, 5}}) {
        for (const int sx : {-1, 1}) {
            for (const int sy : {-1, 1}) {
                expected.insert({sx * a, sy * b});
            }
        }
    }
    EXPECT_EQ(distinctOffsets(plot.writes, 50, 60), expected);
}

TEST(RasterCircleDrawer, PointerCircleAtTheOriginChangesEightPixels) {
    memorySurface screen;
    sdlPutPixel plot(screen.surface());
    circleDrawer(&plot).draw(0, 0, 3, 5);
    // The other 20 of the 28 offsets have a negative part and fall off the corner.
    EXPECT_EQ(screen.countOf(3), 8);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {5, 0}, {5, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}, {1, 5}, {0, 5}}) {
        EXPECT_EQ(screen.at(x, y), 3) << x << "," << y;
    }
}

// Points beyond the int range cannot lie on any surface; they must not wrap
// around onto the far side.
TEST(RasterCircleDrawer, CentreAtTheIntLimitsWritesNoWrappedPoints) {
    recordingPloter plot;
    circleDrawer(&plot).draw(INT_MAX, INT_MIN, 255, 5);
    EXPECT_FALSE(plot.writes.empty());
    for (const pixelWrite& write : plot.writes) {
        // An x that wrapped would come out near INT_MIN and fail here; a wrapped y would come out
        // near INT_MAX and fail the next check.
        EXPECT_GE(write.x, INT_MAX - 5);
        EXPECT_LE(write.y, INT_MIN + 5);
    }
}

} // namespace

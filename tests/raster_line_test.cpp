/*
 * Traces line segments through a recording plotter and compares the visited points with fixed
 * lists or with general rules on length, connection and symmetry. The drawer gets no surface size
 * here, so it reports points beyond an edge as well, and the last test leaves it to the writer to
 * drop them.
 */
#include "tests/support/pixel_fixtures.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

struct segment {
    int x1;
    int y1;
    int x2;
    int y2;
};

std::vector<pixelRead> pointsOf(const std::vector<pixelWrite>& writes) {
    std::vector<pixelRead> points;
    for (const pixelWrite& write : writes) {
        points.push_back({write.x, write.y});
    }
    return points;
}

// Returns the points in drawing order, which lets callers compare direction as well as shape.
std::vector<pixelRead> trace(const segment& s) {
    recordingPloter plot;
    lineDrawer(&plot).draw(s.x1, s.y1, s.x2, s.y2, 255);
    return pointsOf(plot.writes);
}

struct traceCase {
    segment from;
    std::vector<pixelRead> points;
};

// GoogleTest finds this overload through the type's namespace and uses it to describe a row.
void PrintTo(const traceCase& row, std::ostream* out) {
    *out << "from " << row.from.x1 << ' ' << row.from.y1 << " to " << row.from.x2 << ' '
         << row.from.y2;
}

class RasterLineTrace : public testing::TestWithParam<traceCase> {};

TEST_P(RasterLineTrace, WritesThesePointsInOrder) {
    const traceCase& c = GetParam();
    EXPECT_EQ(trace(c.from), c.points);
}

// The second and third rows are one segment in both directions. At x = 1 the exact y is 0.5, and
// both ways choose (1, 1), so ties do not depend on the direction. The last row ends on INT_MAX,
// where a step beyond the end would overflow.
INSTANTIATE_TEST_SUITE_P(
    Segments, RasterLineTrace,
    testing::Values(traceCase{{0, 0, 4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
                    traceCase{{0, 0, 2, 1}, {{0, 0}, {1, 1}, {2, 1}}},
                    traceCase{{2, 1, 0, 0}, {{2, 1}, {1, 1}, {0, 0}}},
                    traceCase{{0, 0, 1, 2}, {{0, 0}, {1, 1}, {1, 2}}},
                    traceCase{{1, 2, 0, 0}, {{1, 2}, {1, 1}, {0, 0}}},
                    traceCase{{7, 9, 7, 9}, {{7, 9}}},
                    traceCase{
                        {255, 511, 254, 516},
                        {{255, 511}, {255, 512}, {255, 513}, {254, 514}, {254, 515}, {254, 516}}},
                    traceCase{{INT_MAX - 2, 0, INT_MAX, 1},
                              {{INT_MAX - 2, 0}, {INT_MAX - 1, 1}, {INT_MAX, 1}}}),
    printedRowName{});

TEST(RasterLineDrawer, AnyNegativeCoordinateDrawsNothing) {
    recordingPloter plot;
    lineDrawer ligne(&plot);
    // Most of these would cross visible pixels; one negative coordinate at either end is enough to
    // drop the whole segment.
    for (const segment& s : {segment{-1, 5, 10, 5}, segment{10, 5, -1, 5}, segment{5, -1, 5, 10},
                             segment{5, 10, 5, -1}, segment{INT_MIN, 0, 0, 0}}) {
        ligne.draw(s.x1, s.y1, s.x2, s.y2, 255);
    }
    EXPECT_TRUE(plot.writes.empty());
}

// Every direction and slope around one point: max(|dx|, |dy|) + 1 pixels from
// end to end, one step apart, and the reverse segment covers the same pixels
// backwards.
TEST(RasterLineDrawer, SegmentsAreSymmetricAndConnected) {
    // Ends run from 11 to 29, clear of the negative coordinates that would draw nothing.
    constexpr int centre = 20;
    for (int x2 = centre - 9; x2 <= centre + 9; ++x2) {
        for (int y2 = centre - 9; y2 <= centre + 9; ++y2) {
            SCOPED_TRACE(testing::Message() << "to " << x2 << "," << y2);
            const std::vector<pixelRead> forward = trace({centre, centre, x2, y2});
            std::vector<pixelRead> backward = trace({x2, y2, centre, centre});
            std::reverse(backward.begin(), backward.end());
            ASSERT_EQ(forward, backward);
            // To (29, 17) the distances are 9 and 3, so the segment has 10 pixels. When both ends
            // are the centre the length is 1.
            const auto length = std::max(std::abs(x2 - centre), std::abs(y2 - centre)) + 1;
            // Stops the test on a mismatch, since front() and back() below are undefined on an
            // empty vector.
            ASSERT_EQ(forward.size(), static_cast<std::size_t>(length));
            EXPECT_EQ(forward.front(), (pixelRead{centre, centre}));
            EXPECT_EQ(forward.back(), (pixelRead{x2, y2}));
            for (std::size_t i = 1; i < forward.size(); ++i) {
                EXPECT_LE(std::abs(forward[i].x - forward[i - 1].x), 1);
                EXPECT_LE(std::abs(forward[i].y - forward[i - 1].y), 1);
            }
        }
    }
}

TEST(RasterLineDrawer, SegmentsBeyondTheEdgeAreTracedAndClippedByTheWriter) {
    memorySurface screen;
    recordingSurfacePloter plot(screen.surface());
    lineDrawer ligne(&plot);
    ligne.draw(510, 10, 520, 10, 255);
    // All 11 points are passed on, but only columns 510 and 511 exist on the surface.
    EXPECT_EQ(plot.writes.size(), 11u);
    EXPECT_EQ(screen.countOf(255), 2);
    EXPECT_EQ(screen.at(510, 10), 255);
    EXPECT_EQ(screen.at(511, 10), 255);

    // Without this the 11 earlier writes would be counted again. The new colour keeps the pixel
    // count separate in the same way, as the surface is not cleared.
    plot.writes.clear();
    ligne.draw(255, 511, 254, 516, 48);
    EXPECT_EQ(plot.writes.size(), 6u);
    EXPECT_EQ(screen.countOf(48), 1);
    EXPECT_EQ(screen.at(255, 511), 48);
}

} // namespace

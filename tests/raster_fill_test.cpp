/*
 * Checks a flood fill against a simple model of it, pixel by pixel and in order. The model works
 * on its own copy of the surface and returns the writes it expects; the real fill then runs on the
 * surface itself through a recording writer and reader. The expected list therefore has to be
 * computed before the fill, which changes the pixels the model would read. Regions include
 * circles, whole surfaces, areas cut by an edge and scattered colours.
 */
#include "tests/support/pixel_fixtures.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// This and the paint colour differ from each other, from the background 0 and from the scattered
// colours 0 to 3, so counting a colour tells the parts apart.
constexpr std::uint8_t outline = 255;
constexpr std::uint8_t paintColour = 85;

// The fill as first written: one level per pixel, north, east, south, west,
// each finished before the next, kept on the surface. The levels sit on an
// explicit stack only so that a whole 512 x 512 surface fits.
std::vector<pixelWrite> referenceFill(const memorySurface& screen, int x, int y,
                                      std::uint8_t fillColour, std::uint8_t targetColour) {
    // One suspended call of the recursion. The last field is the neighbour to try next: 0 to 3
    // index the step tables, and 4 means that all have been tried.
    struct level {
        int x;
        int y;
        int next;
    };
    static constexpr int stepX[4] = {0, 1, 0, -1};
    static constexpr int stepY[4] = {-1, 0, 1, 0};
    // A copy without row padding, indexed by width instead of pitch, so the model leaves the
    // surface untouched.
    std::vector<std::uint8_t> grid;
    for (int row = 0; row < screen.height; ++row) {
        for (int column = 0; column < screen.width; ++column) {
            grid.push_back(screen.at(column, row));
        }
    }
    std::vector<pixelWrite> writes;
    // Paints and records a pixel as soon as it is reached, not when its level ends. A painted
    // pixel no longer has the target colour, so it cannot be entered twice.
    auto visit = [&](int px, int py) {
        if (px < 0 || px >= screen.width || py < 0 || py >= screen.height) {
            return false;
        }
        std::uint8_t& pixel = grid[static_cast<std::size_t>(py) * screen.width + px];
        if (pixel != targetColour) {
            return false;
        }
        pixel = fillColour;
        writes.push_back({px, py, fillColour});
        return true;
    };
    // With equal colours a painted pixel would still match and the walk would not end, so this is
    // tested first. The visit also paints the start, which is why the stack can begin with it.
    if (fillColour == targetColour || !visit(x, y)) {
        return writes;
    }
    std::vector<level> levels{{x, y, 0}};
    while (!levels.empty()) {
        level& top = levels.back();
        if (top.next == 4) {
            levels.pop_back();
            continue;
        }
        const int nx = top.x + stepX[top.next];
        const int ny = top.y + stepY[top.next];
        // Has to happen before the push below, which may move the vector's storage and leave this
        // reference dangling. It also makes the level resume with its next neighbour once the new
        // one is finished.
        ++top.next;
        if (visit(nx, ny)) {
            levels.push_back({nx, ny, 0});
        }
    }
    return writes;
}

// A fill over a memory surface whose writes are recorded.
struct fillBench {
    // The surface must outlive the bench, since writer and reader work on it directly. Both are
    // declared before the painter because its constructor takes their addresses.
    explicit fillBench(memorySurface& screen)
        : writer(screen.surface()), reader(screen.surface()),
          paint(&writer, &reader, screen.width, screen.height) {}
    recordingSurfacePloter writer;
    recordingSurfaceGetter reader;
    fillPainter paint;
};

// Deterministic scattered colours 0 to 3, about half of them background.
void scatter(memorySurface& screen, std::uint32_t seed) {
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            // A linear congruential step; unsigned arithmetic wraps modulo 2^32, so overflow is
            // well defined. The top eight bits are used because the low bits of such a generator
            // repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            const std::uint32_t roll = seed >> 24;
            // Rolls 0 to 127 give 0, and so does each multiple of 4 above them: 160 of the 256
            // values. Colours 1, 2 and 3 get 32 values each.
            screen.bytes[static_cast<std::size_t>(y) * screen.pitch + x] =
                roll < 128 ? 0 : static_cast<std::uint8_t>(roll % 4);
        }
    }
}

// For radius 5 the count adds up by rows: five rows of 9, two of 7 and two of 5 make 69 pixels
// inside the outline.
struct circleFillCase {
    int radius;
    std::size_t painted;
};

void PrintTo(const circleFillCase& row, std::ostream* out) {
    *out << "radius " << row.radius;
}

class RasterFillInsideCircle : public testing::TestWithParam<circleFillCase> {};

TEST_P(RasterFillInsideCircle, PaintsTheInsideInRecursiveOrderAndKeepsTheOutline) {
    const auto [radius, painted] = GetParam();
    memorySurface screen;
    sdlPutPixel plot(screen.surface());
    // The outline has diagonal steps, such as from offset (5, 2) to (4, 3). They still hold the
    // paint in, because the fill moves north, east, south and west but not diagonally.
    circleDrawer(&plot).draw(200, 300, outline, radius);
    // Counted before the fill, so the last check can show that no outline pixel was painted over.
    const int outlinePixels = screen.countOf(outline);
    const auto expected = referenceFill(screen, 200, 300, paintColour, 0);
    fillBench bench(screen);
    bench.paint.fill(200, 300, paintColour, 0);
    EXPECT_EQ(bench.writer.writes.size(), painted);
    EXPECT_EQ(bench.writer.writes, expected);
    EXPECT_EQ(screen.countOf(paintColour), static_cast<int>(painted));
    EXPECT_EQ(screen.countOf(outline), outlinePixels);
}

INSTANTIATE_TEST_SUITE_P(Radii, RasterFillInsideCircle,
                         testing::Values(circleFillCase{1, 1}, circleFillCase{2, 9},
                                         circleFillCase{3, 21}, circleFillCase{5, 69}),
                         printedRowName{});

TEST(RasterFillPainter, RadiusTwoCircleIsFilledInThisOrder) {
    memorySurface screen;
    sdlPutPixel plot(screen.surface());
    circleDrawer(&plot).draw(40, 50, outline, 2);
    fillBench bench(screen);
    bench.paint.fill(40, 50, paintColour, 0);
    // From the centre the walk goes north, then east, and turns south each time the outline blocks
    // the way. It ends up circling the 3 x 3 inside, and the centre's own east, south and west
    // find nothing left.
    const std::vector<pixelWrite> expected{{40, 50, 85}, {40, 49, 85}, {41, 49, 85},
                                           {41, 50, 85}, {41, 51, 85}, {40, 51, 85},
                                           {39, 51, 85}, {39, 50, 85}, {39, 49, 85}};
    EXPECT_EQ(bench.writer.writes, expected);
}

class RasterFullSurfaceFill : public testing::TestWithParam<pixelRead> {};

TEST_P(RasterFullSurfaceFill, PaintsEveryPixelOnceInRecursiveOrder) {
    const pixelRead start = GetParam();
    memorySurface screen;
    const auto expected = referenceFill(screen, start.x, start.y, paintColour, 0);
    fillBench bench(screen);
    bench.paint.fill(start.x, start.y, paintColour, 0);
    EXPECT_EQ(bench.writer.writes.size(), 512u * 512u);
    EXPECT_EQ(screen.countOf(paintColour), 512 * 512);
    // A failure here reports that the lists differ without printing them; each should hold 262,144
    // writes.
    EXPECT_TRUE(bench.writer.writes == expected);
}

INSTANTIATE_TEST_SUITE_P(Starts, RasterFullSurfaceFill,
                         testing::Values(pixelRead{256, 256}, pixelRead{0, 0}, pixelRead{511, 511}),
                         [](const testing::TestParamInfo<pixelRead>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so the printed coordinates are converted first.
                             return "from_" + identifierOf(testing::PrintToString(info.param));
                         });

TEST(RasterFillPainter, RegionTouchingTheEdgeStopsThere) {
    memorySurface screen;
    sdlPutPixel plot(screen.surface());
    lineDrawer(&plot).draw(3, 0, 3, 511, outline);
    // A circle cut by the top and right edges, away from the wall.
    circleDrawer(&plot).draw(509, 2, outline, 5);
    // The second round works on the surface the first has already painted, so its expected list is
    // computed inside the loop.
    for (const pixelRead start : {pixelRead{1, 1}, pixelRead{509, 2}}) {
        SCOPED_TRACE(testing::Message() << "start " << start.x << "," << start.y);
        const auto expected = referenceFill(screen, start.x, start.y, paintColour, 0);
        fillBench bench(screen);
        bench.paint.fill(start.x, start.y, paintColour, 0);
        EXPECT_EQ(bench.writer.writes, expected);
        for (const pixelWrite& write : bench.writer.writes) {
            EXPECT_TRUE(write.x >= 0 && write.x < 512 && write.y >= 0 && write.y < 512);
        }
        // Reads are checked as well, because a read past the edge would leave no trace in the list
        // of writes.
        for (const pixelRead& read : bench.reader.reads) {
            EXPECT_TRUE(read.x >= 0 && read.x < 512 && read.y >= 0 && read.y < 512);
        }
    }
    int leftOfWall = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 3; ++x) {
            leftOfWall += screen.at(x, y) == paintColour ? 1 : 0;
        }
    }
    EXPECT_EQ(leftOfWall, 3 * 512);
    // Just right of the wall and outside the circle, this pixel shows that neither fill leaked.
    EXPECT_EQ(screen.at(4, 0), 0);
}

TEST(RasterFillPainter, StartOffTheSurfacePaintsNothing) {
    memorySurface screen;
    fillBench bench(screen);
    for (const pixelRead start : {pixelRead{-1, 0}, pixelRead{512, 0}, pixelRead{0, -1},
                                  pixelRead{0, 512}, pixelRead{INT_MIN, INT_MAX}}) {
        bench.paint.fill(start.x, start.y, paintColour, 0);
    }
    EXPECT_TRUE(bench.writer.writes.empty());
    EXPECT_EQ(screen.countOf(0), 512 * 512);
}

TEST(RasterFillPainter, StartNotOfTheTargetColourIsReadAndNothingWritten) {
    memorySurface screen;
    screen.clear(7);
    fillBench bench(screen);
    bench.paint.fill(10, 20, paintColour, 0);
    // Exactly one read: a start of the wrong colour must not lead to a look at its neighbours. The
    // extra parentheses keep the macro from splitting the argument at the comma.
    EXPECT_EQ(bench.reader.reads, (std::vector<pixelRead>{{10, 20}}));
    EXPECT_TRUE(bench.writer.writes.empty());
}

TEST(RasterFillPainter, FillColourEqualToTargetPaintsNothing) {
    memorySurface screen(16, 16);
    screen.clear(paintColour);
    fillBench bench(screen);
    bench.paint.fill(5, 5, paintColour, paintColour);
    // The surface holds no 0, so here the start does not match either, unlike in the call above.
    bench.paint.fill(5, 5, 0, 0);
    EXPECT_TRUE(bench.writer.writes.empty());
    EXPECT_EQ(screen.countOf(paintColour), 16 * 16);
}

struct scatteredCase {
    int width;
    int height;
};

void PrintTo(const scatteredCase& row, std::ostream* out) {
    *out << row.width << " by " << row.height << " surface";
}

class RasterScatteredFill : public testing::TestWithParam<scatteredCase> {};

// Many fills of one painter over changing surfaces: what one fill learnt
// about the surface must never leak into the next.
TEST_P(RasterScatteredFill, EveryFillOfOnePainterFollowsTheRecursiveOrder) {
    const auto [width, height] = GetParam();
    memorySurface screen(width, height);
    fillBench bench(screen);
    for (std::uint32_t round = 0; round < 600; ++round) {
        // Changes the bytes underneath the painter without telling it, so anything remembered from
        // the last round would be out of date.
        scatter(screen, round);
        // The factors 7 and 3 share no divisor with 37 and 23, so on the largest surface the
        // starts reach all columns and rows. Round 10 starts at 70 % 37 = 33 and 30 % 23 = 7.
        const int x = static_cast<int>(round * 7 % static_cast<std::uint32_t>(width));
        const int y = static_cast<int>(round * 3 % static_cast<std::uint32_t>(height));
        // Taking the start's own colour guarantees that each round paints at least one pixel.
        const std::uint8_t target = screen.at(x, y);
        const auto expected = referenceFill(screen, x, y, paintColour, target);
        bench.writer.writes.clear();
        bench.paint.fill(x, y, paintColour, target);
        ASSERT_EQ(bench.writer.writes, expected) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RasterScatteredFill,
                         testing::Values(scatteredCase{1, 1}, scatteredCase{1, 9},
                                         scatteredCase{9, 1}, scatteredCase{37, 23}),
                         printedRowName{});

TEST(RasterFillPainter, RowPaddingIsNeverTouched) {
    constexpr std::uint8_t padding = 0xAA;
    memorySurface screen(5, 3, 8);
    // Marks the padding too; the loop below then resets just the 15 visible pixels. In row 1 those
    // are bytes 8 to 12, and bytes 13 to 15 must keep the mark.
    screen.clear(padding);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            screen.bytes[static_cast<std::size_t>(y) * 8 + x] = 0;
        }
    }
    fillBench bench(screen);
    bench.paint.fill(2, 1, paintColour, 0);
    EXPECT_EQ(bench.writer.writes.size(), 15u);
    for (int y = 0; y < 3; ++y) {
        for (int x = 5; x < 8; ++x) {
            EXPECT_EQ(screen.bytes[static_cast<std::size_t>(y) * 8 + x], padding);
        }
    }
}

} // namespace

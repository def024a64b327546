// Drawers that know the surface's size must write exactly the on-surface part
// of the full walk, in the same order, however far the shape reaches.
#include "tests/support/calling_pixels.h"
#include "tests/support/pixel_fixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Keeps, in order, only the writes that land on a width x height surface.
class onSurfacePloter : public ploter {
  public:
    onSurfacePloter(int width, int height) : width(width), height(height) {}
    // Filters the output of a drawer that was given no size, which yields the expected list for a
    // drawer that was. Order and repeated writes are kept, so the comparison covers both.
    void putPixel(int x, int y, std::uint8_t colour) override {
        if (x >= 0 && x < width && y >= 0 && y < height) {
            writes.push_back({x, y, colour});
        }
    }
    std::vector<pixelWrite> writes;

  private:
    int width;
    int height;
};

struct surfaceSize {
    int width;
    int height;
};

// Besides a large and a small surface, these include a single pixel and a narrow, tall one, where
// the two axes are clipped very differently.
const std::vector<surfaceSize> surfaces{{512, 512}, {40, 30}, {1, 1}, {7, 300}};

// A fixed seed makes a run repeatable with the same standard library. The distribution's algorithm
// is left to the library, so another one may produce other shapes from the same seed.
class randomShapes {
  public:
    explicit randomShapes(std::uint32_t seed) : engine(seed) {}

    // Mostly near the surface, sometimes far beyond it, now and then negative.
    int coordinate(int extent, int far) {
        // Three of the six outcomes reach the default, so half of the coordinates come from around
        // the surface: for an extent of 512, from -1024 to 1536. The other three cases take a
        // sixth each.
        switch (pick(0, 5)) {
        case 0:
            return pick(-3, 3);
        case 1:
            return pick(0, far);
        case 2:
            return pick(-far, far);
        default:
            return pick(-2 * extent, 3 * extent);
        }
    }
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); }

  private:
    std::mt19937 engine;
};

std::vector<pixelWrite> fullWalkOfSegment(surfaceSize s, int x1, int y1, int x2, int y2) {
    onSurfacePloter plot(s.width, s.height);
    lineDrawer(&plot).draw(x1, y1, x2, y2, 255);
    return plot.writes;
}

// The plain recorder does no filtering of its own, so a single write off the surface makes the
// list differ from the full walk.
std::vector<pixelWrite> clippedSegment(surfaceSize s, int x1, int y1, int x2, int y2) {
    recordingPloter plot;
    lineDrawer(&plot, s.width, s.height).draw(x1, y1, x2, y2, 255);
    return plot.writes;
}

std::vector<pixelWrite> fullWalkOfCircle(surfaceSize s, int cx, int cy, int radius) {
    onSurfacePloter plot(s.width, s.height);
    circleDrawer(&plot).draw(cx, cy, 3, radius);
    return plot.writes;
}

std::vector<pixelWrite> clippedCircle(surfaceSize s, int cx, int cy, int radius) {
    recordingPloter plot;
    circleDrawer(&plot, s.width, s.height).draw(cx, cy, 3, radius);
    return plot.writes;
}

TEST(RasterClippedLine, WritesTheOnSurfacePartOfTheFullWalk) {
    randomShapes random(20261222);
    for (const surfaceSize s : surfaces) {
        for (int i = 0; i < 4000; ++i) {
            // Ten of the 4000 segments per surface may reach out to 3,000,000. The unclipped walk
            // makes one call per pixel of length, so long segments are kept rare.
            const int far = i % 400 == 0 ? 3'000'000 : 20'000;
            // Each coordinate is drawn in its own statement because the order in which function
            // arguments are evaluated is unspecified, and both walks must receive the same values.
            // Segments with a negative coordinate are expected to give two empty lists.
            const int x1 = random.coordinate(s.width, far);
            const int y1 = random.coordinate(s.height, far);
            const int x2 = random.coordinate(s.width, far);
            const int y2 = random.coordinate(s.height, far);
            ASSERT_EQ(clippedSegment(s, x1, y1, x2, y2), fullWalkOfSegment(s, x1, y1, x2, y2))
                << "surface " << s.width << "x" << s.height << ", segment (" << x1 << ", " << y1
                << ") to (" << x2 << ", " << y2 << ")";
        }
    }
}

TEST(RasterClippedLine, EnteringATinySurfaceAtEveryStepMatches) {
    // Long segments that cross a 3 x 2 surface at every possible step and
    // phase of the error term, so each way of taking up the walk is met.
    const surfaceSize s{3, 2};
    randomShapes random(77);
    for (int i = 0; i < 40000; ++i) {
        const int x1 = random.pick(0, 200);
        const int y1 = random.pick(0, 200);
        // The surface has columns 0 to 2 and rows 0 to 1, so an x2 of 3 or a y2 of 2 puts this end
        // just outside it.
        const int x2 = random.pick(0, 3);
        const int y2 = random.pick(0, 2);
        // Even rounds start at the near end and leave the surface, odd rounds start at the far end
        // and enter it, so both directions of the walk are compared.
        const bool reversed = i % 2 == 0;
        const auto clipped =
            reversed ? clippedSegment(s, x2, y2, x1, y1) : clippedSegment(s, x1, y1, x2, y2);
        const auto full =
            reversed ? fullWalkOfSegment(s, x2, y2, x1, y1) : fullWalkOfSegment(s, x1, y1, x2, y2);
        ASSERT_EQ(clipped, full) << "segment (" << x1 << ", " << y1 << ") and (" << x2 << ", " << y2
                                 << ")" << (reversed ? ", reversed" : "");
    }
}

TEST(RasterClippedCircle, WritesTheOnSurfacePartOfTheFullWalk) {
    randomShapes random(4242);
    for (const surfaceSize s : surfaces) {
        for (int i = 0; i < 3000; ++i) {
            // The range from -2 takes in zero and negative radii, for which both lists must be
            // empty. One radius in 300 may go up to 2,000,000, as the unclipped walk grows with
            // the radius.
            const int radius = i % 300 == 0 ? random.pick(1, 2'000'000) : random.pick(-2, 6000);
            const int cx = random.coordinate(s.width, 8000);
            const int cy = random.coordinate(s.height, 8000);
            ASSERT_EQ(clippedCircle(s, cx, cy, radius), fullWalkOfCircle(s, cx, cy, radius))
                << "surface " << s.width << "x" << s.height << ", centre (" << cx << ", " << cy
                << "), radius " << radius;
        }
    }
}

TEST(RasterClippedCircle, AllRadiiAroundTheSurfaceMatch) {
    // Every radius through the range where the walk turns into jumps, with
    // centres on, beside and diagonally off the surface.
    const surfaceSize s{64, 48};
    // Around (30, 20) no corner is more than 43 pixels away, so radii from 400 enclose the surface
    // and both lists are empty. From (-700, 20) the outline first touches column 0 at radius 700.
    const std::vector<std::pair<int, int>> centres{{30, 20}, {-700, 20}, {30, 900}, {700, -650}};
    for (const auto& [cx, cy] : centres) {
        for (int radius = 400; radius <= 1400; ++radius) {
            ASSERT_EQ(clippedCircle(s, cx, cy, radius), fullWalkOfCircle(s, cx, cy, radius))
                << "centre (" << cx << ", " << cy << "), radius " << radius;
        }
    }
}

std::vector<pixelWrite> row(int y, const std::vector<int>& columns, std::uint8_t colour) {
    std::vector<pixelWrite> writes;
    for (const int x : columns) {
        writes.push_back({x, y, colour});
    }
    return writes;
}

// Expected lists are built by hand here, because an unclipped walk over these shapes would take up
// to two billion steps.
TEST(RasterClippedShapes, ReachingTheEndsOfTheIntRangeWriteOnlyTheirPartOnTheSurface) {
    const surfaceSize s{512, 512};
    std::vector<int> across;
    std::vector<int> back;
    std::vector<pixelWrite> diagonal;
    std::vector<pixelWrite> column;
    for (int i = 0; i < 512; ++i) {
        across.push_back(i);
        back.push_back(511 - i);
        diagonal.push_back({i, i, 255});
        column.push_back({100, i, 255});
    }
    // The line climbs one row over INT_MAX columns, so its first 512 pixels all stay on row 100.
    // The next segment starts at the far end, which is why its columns run from 511 down to 0.
    EXPECT_EQ(clippedSegment(s, 0, 100, INT_MAX, 101), row(100, across, 255));
    EXPECT_EQ(clippedSegment(s, INT_MAX, 7, 0, 7), row(7, back, 255));
    EXPECT_EQ(clippedSegment(s, 0, 0, INT_MAX, INT_MAX), diagonal);
    EXPECT_EQ(clippedSegment(s, 100, 0, 101, INT_MAX), column);
    // Where this segment comes down to columns 0 to 511 its y is already close to 1000, below the
    // last row. The next one does cross the surface, but its negative end makes the drawer skip it
    // whole.
    EXPECT_TRUE(clippedSegment(s, INT_MAX, 0, 0, 1000).empty());
    EXPECT_TRUE(clippedSegment(s, 255, 511, 255, -5).empty());

    // The top of a circle two billion pixels wide: the steps write the centre
    // column twice, then pairs that spread out to the surface's edges.
    constexpr int radius = 2'000'000'000;
    std::vector<int> spreading{256, 256};
    for (int x = 1; x <= 256; ++x) {
        spreading.push_back(256 - x);
        // At x = 256 the left point is column 0 while the right one would be column 512, one past
        // the edge, so the last pair has a single write.
        if (256 + x < 512) {
            spreading.push_back(256 + x);
        }
    }
    // The circle's top is at 100 + radius - radius, row 100. Over 256 columns it drops by about
    // 256 * 256 / (2 * radius), far less than a pixel, so the whole visible part lies on that row.
    EXPECT_EQ(clippedCircle(s, 256, 100 + radius, radius), row(100, spreading, 3));
    EXPECT_TRUE(clippedCircle(s, 256, 256, INT_MAX).empty());
    // INT_MIN + INT_MAX is -1, so this circle ends one pixel short of the surface. In the next
    // check INT_MAX - INT_MAX is 0, which puts its leftmost point on column 0 at row 300.
    EXPECT_TRUE(clippedCircle(s, INT_MIN, INT_MIN, INT_MAX).empty());
    EXPECT_FALSE(clippedCircle(s, INT_MAX, 300, INT_MAX).empty());
}

// The pitch is the number of bytes from one row to the next; what exceeds the width is padding.
struct paddedSurface {
    int width;
    int height;
    int pitch;
};

// The shapes over one surface, with the clip and fill bounds given; 0 x 0
// stands for the drawers that are given no size.
template <typename Plot, typename Get> class shapesOver {
  public:
    shapesOver(const paddedSurface& s, surfaceSize bounds)
        : screen(s.width, s.height, s.pitch), plot(screen.surface()), get(screen.surface()),
          cercle(bounds.width == 0 ? circleDrawer(&plot)
                                   : circleDrawer(&plot, bounds.width, bounds.height)),
          ligne(bounds.width == 0 ? lineDrawer(&plot)
                                  : lineDrawer(&plot, bounds.width, bounds.height)),
          paint(&plot, &get, bounds.width == 0 ? s.width : bounds.width,
                bounds.width == 0 ? s.height : bounds.height) {}

    // Members are built in this order, whatever the initialiser list says: the plotter and getter
    // need the surface, and the shapes need the addresses of both. Moving a shape above them would
    // hand it objects not yet built.
    memorySurface screen;
    Plot plot;
    Get get;
    circleDrawer cercle;
    lineDrawer ligne;
    fillPainter paint;
};

TEST(RasterDirectWrites, LeaveThePictureThatTheCallsLeave) {
    // Row padding, bounds that match the surface, exceed it, fall short of
    // it, or are not given at all.
    const std::vector<paddedSurface> padded{{512, 512, 512}, {40, 30, 48}, {7, 300, 9}, {1, 1, 4}};
    randomShapes random(1312);
    for (const paddedSurface& s : padded) {
        const std::vector<surfaceSize> bounds{
            {s.width, s.height}, {0, 0}, {s.width + 90, s.height + 7}, {s.width / 2 + 1, 3}};
        for (const surfaceSize b : bounds) {
            // Both sets receive identical shapes and differ in their pixel classes alone. Their
            // pictures build up over the 300 shapes, so later fills meet what earlier shapes left
            // behind.
            shapesOver<sdlPutPixel, sdlGetPixel> direct(s, b);
            shapesOver<callingPutPixel, callingGetPixel> calling(s, b);
            for (int i = 0; i < 300; ++i) {
                const int x = random.coordinate(s.width, 5000);
                const int y = random.coordinate(s.height, 5000);
                const auto colour = static_cast<std::uint8_t>(random.pick(0, 255));
                switch (random.pick(0, 2)) {
                case 0: {
                    const int x2 = random.coordinate(s.width, 5000);
                    const int y2 = random.coordinate(s.height, 5000);
                    direct.ligne.draw(x, y, x2, y2, colour);
                    calling.ligne.draw(x, y, x2, y2, colour);
                    break;
                }
                case 1: {
                    // Radii normally stop at 40; on each fiftieth round they may reach 3000. The
                    // lower bound of -1 adds circles that draw nothing.
                    const int radius = random.pick(-1, i % 50 == 0 ? 3000 : 40);
                    direct.cercle.draw(x, y, colour, radius);
                    calling.cercle.draw(x, y, colour, radius);
                    break;
                }
                default: {
                    const auto target = static_cast<std::uint8_t>(random.pick(0, 2));
                    // Both ends of the range lie just off the surface, so some fills start outside
                    // it.
                    const int fx = random.pick(-1, s.width);
                    const int fy = random.pick(-1, s.height);
                    direct.paint.fill(fx, fy, colour, target);
                    calling.paint.fill(fx, fy, colour, target);
                    break;
                }
                }
                // Comparing after each shape names the first one that differs. The bytes include
                // the row padding, so a stray write there is caught too.
                ASSERT_EQ(direct.screen.bytes, calling.screen.bytes)
                    << "surface " << s.width << "x" << s.height << " pitch " << s.pitch
                    << ", bounds " << b.width << "x" << b.height << ", shape " << i;
            }
        }
    }
}

} // namespace

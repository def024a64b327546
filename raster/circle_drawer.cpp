#include "raster/clip_range.h"
#include "raster/direct_pixels.h"
#include "raster/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Step i of the walk has x = i. Its decision value depends on x and y alone,
// d = 2(x + 1)^2 + y^2 + (y - 1)^2 - 2r^2, and for as long as y has stayed at
// least two above x, y is the row of `rowAt`: the largest y with
// y^2 + (y - 1)^2 < 2r^2 - 2x^2. Near the diagonal that may fail, so the last
// few steps are always walked one by one.
class midpointSteps {
  public:
    explicit midpointSteps(std::int64_t radius) : twiceSquare(2 * wide{radius} * radius) {}

    std::int64_t rowAt(std::int64_t step) const {
        const wide bound = twiceSquare - 2 * wide{step} * step;
        if (bound <= 1) {
            return -1;
        }
        auto row =
            static_cast<std::int64_t>((1.0 + std::sqrt(static_cast<double>(2 * bound - 1))) / 2.0);
        while (pairSquare(row + 1) < bound) {
            ++row;
        }
        while (row >= 0 && pairSquare(row) >= bound) {
            --row;
        }
        return row;
    }

    // The last step whose row is at least `row` (row >= 0), or -1.
    std::int64_t lastStepWithRowAtLeast(std::int64_t row) const {
        const wide bound = twiceSquare - pairSquare(row);
        if (bound <= 0) {
            return -1;
        }
        auto step = static_cast<std::int64_t>(std::sqrt(static_cast<double>(bound) / 2.0));
        while (2 * wide{step + 1} * (step + 1) < bound) {
            ++step;
        }
        while (step >= 0 && 2 * wide{step} * step >= bound) {
            --step;
        }
        return step;
    }

    std::int64_t decisionAt(std::int64_t step, std::int64_t row) const {
        return static_cast<std::int64_t>(2 * wide{step + 1} * (step + 1) + pairSquare(row) -
                                         twiceSquare);
    }

    // The first step from which the rows must be walked: y - x < 2 there.
    std::int64_t firstWalkedStep(std::int64_t radius) const {
        std::int64_t low = 0;
        std::int64_t high = radius;
        while (low < high) {
            const std::int64_t mid = low + (high - low) / 2;
            if (rowAt(mid) - mid < 2) {
                high = mid;
            } else {
                low = mid + 1;
            }
        }
        return low;
    }

  private:
    static wide pairSquare(std::int64_t row) { return wide{row} * row + wide{row - 1} * (row - 1); }

    wide twiceSquare;
};

// One of the eight points of a step: its column and row are the centre's plus
// or minus the step's x or y.
struct octantPoint {
    int columnSign;
    bool columnFromX;
    int rowSign;
};

// In the order in which every step writes them.
constexpr std::array<octantPoint, 8> pointsOfStep{{{-1, true, -1},
                                                   {-1, false, -1},
                                                   {+1, false, -1},
                                                   {+1, true, -1},
                                                   {-1, true, +1},
                                                   {-1, false, +1},
                                                   {+1, false, +1},
                                                   {+1, true, +1}}};

// Where the points go: through the `ploter`, or into the surface's bytes.
// Both are handed only points inside the clip.
struct callingPut {
    void operator()(std::int64_t x, std::int64_t y) const {
        plot->putPixel(static_cast<int>(x), static_cast<int>(y), colour);
    }
    ploter* plot;
    std::uint8_t colour;
};

struct storingPut {
    void operator()(std::int64_t x, std::int64_t y) const { *bytes.at(x, y) = colour; }
    surfaceBytes bytes;
    std::uint8_t colour;
};

class clippedCircle {
  public:
    clippedCircle(std::int64_t cx, std::int64_t cy, std::int64_t radius, const clipRect& clip)
        : cx(cx), cy(cy), radius(radius), clip(clip), steps(radius) {}

    template <typename Put> void walk(Put put) const {
        std::int64_t x = 0;
        std::int64_t y = radius;
        std::int64_t d = 3 - 2 * y;
        const std::int64_t last = std::numeric_limits<std::int64_t>::max();
        if (contains(clip, cx - radius, cy - radius) && contains(clip, cx + radius, cy + radius)) {
            walkSteps<false>(x, y, d, last, put);
        } else {
            walkSteps<true>(x, y, d, last, put);
        }
    }

    // Walks only the runs of steps that have a point inside the clip, taking
    // up the walk at each run's first step in closed form.
    template <typename Put> void jump(Put put) const {
        const std::int64_t walkedFrom = steps.firstWalkedStep(radius);
        std::array<stepRange, pointsOfStep.size() + 1> ranges{};
        for (std::size_t i = 0; i < pointsOfStep.size(); ++i) {
            ranges[i] = stepsInClip(pointsOfStep[i], walkedFrom);
        }
        ranges.back() = {walkedFrom, std::numeric_limits<std::int64_t>::max()};
        std::sort(ranges.begin(), ranges.end(),
                  [](const stepRange& a, const stepRange& b) { return a.first < b.first; });
        std::int64_t x = -1;
        std::int64_t y = 0;
        std::int64_t d = 0;
        for (const stepRange& range : ranges) {
            if (range.first > range.last || range.last < x) {
                continue;
            }
            if (range.first > x) {
                x = range.first;
                y = steps.rowAt(x);
                d = steps.decisionAt(x, y);
            }
            walkSteps<true>(x, y, d, range.last, put);
            if (y < x) {
                return;
            }
        }
    }

  private:
    // The one midpoint walk, from step x (row y, decision d) to step `last`
    // or the diagonal, whichever comes first.
    // guarded by bench/raster_bench.cpp: drawShape/circle100 and
    // bench/turtle_bench.cpp: pass/flowering-tree_grown_10
    template <bool clipped, typename Put>
    void walkSteps(std::int64_t& x, std::int64_t& y, std::int64_t& d, std::int64_t last,
                   Put put) const {
        for (; x <= last && y >= x; ++x) {
            for (const octantPoint& point : pointsOfStep) {
                const std::int64_t column = cx + point.columnSign * (point.columnFromX ? x : y);
                const std::int64_t row = cy + point.rowSign * (point.columnFromX ? y : x);
                if (!clipped || contains(clip, column, row)) {
                    put(column, row);
                }
            }
            if (d < 0) {
                d += 4 * x + 6;
            } else {
                d += 4 * (x - y) + 10;
                --y;
            }
        }
    }

    // The steps, below `walkedFrom`, at which one point lies inside the clip:
    // x runs up by one per step and y never rises, so they form one run.
    stepRange stepsInClip(const octantPoint& point, std::int64_t walkedFrom) const {
        const stepRange columns = stepsInside(cx, point.columnSign, clip.left, clip.right);
        const stepRange rows = stepsInside(cy, point.rowSign, clip.top, clip.bottom);
        const stepRange fromX = point.columnFromX ? columns : rows;
        const stepRange fromY = point.columnFromX ? rows : columns;
        if (fromY.last < 0) {
            return {0, -1};
        }
        const std::int64_t fromRows = steps.lastStepWithRowAtLeast(fromY.last + 1) + 1;
        const std::int64_t toRows =
            steps.lastStepWithRowAtLeast(std::max<std::int64_t>(0, fromY.first));
        return {std::max({std::int64_t{0}, fromX.first, fromRows}),
                std::min({walkedFrom - 1, fromX.last, toRows})};
    }

    std::int64_t cx;
    std::int64_t cy;
    std::int64_t radius;
    clipRect clip;
    midpointSteps steps;
};

// Up to this radius the whole walk is cheaper than finding the runs.
constexpr int walkedRadius = 512;

template <typename Put>
void drawCircle(std::int64_t cx, std::int64_t cy, std::int64_t radius, const clipRect& clip,
                Put put) {
    if (!meets(clip, cx - radius, cy - radius, cx + radius, cy + radius)) {
        return;
    }
    const clippedCircle circle(cx, cy, radius, clip);
    const bool clipSpansCircle =
        clip.right - clip.left > 2 * radius && clip.bottom - clip.top > 2 * radius;
    if (radius <= walkedRadius || clipSpansCircle) {
        circle.walk(put);
    } else {
        circle.jump(put);
    }
}

} // namespace

circleDrawer::circleDrawer(ploter* plot)
    : plot(plot), clip(wholeIntRange), direct(directPixels::of(plot)) {}

circleDrawer::circleDrawer(ploter* plot, int width, int height)
    : plot(plot), clip(surfaceRect(width, height)), direct(directPixels::of(plot)) {}

void circleDrawer::draw(int centreX, int centreY, std::uint8_t colour, int radius) {
    if (radius <= 0) {
        return;
    }
    if (direct != nullptr) {
        const surfaceBytes bytes(directPixels::surface(direct));
        drawCircle(centreX, centreY, radius, intersection(clip, bytes.rect()),
                   storingPut{bytes, colour});
        return;
    }
    drawCircle(centreX, centreY, radius, clip, callingPut{plot, colour});
}

// The midpoint circle kept to the surface: only the points on it are written,
// in the order of the full walk, and runs of steps without any are jumped.
#include "raster/raster.h"
#include "raster/steps_inside.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Squares of radii up to 2^31 need more than 64 bits.
using wide = __int128;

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

// The midpoint method's move from step x to step x + 1, less the x.
void stepDecision(std::int64_t x, std::int64_t& y, std::int64_t& d) {
    if (d < 0) {
        d += 4 * x + 6;
    } else {
        d += 4 * (x - y) + 10;
        --y;
    }
}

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

class circleOnSurface {
  public:
    circleOnSurface(std::int64_t cx, std::int64_t cy, std::int64_t radius, int width, int height)
        : cx(cx), cy(cy), radius(radius), width(width), height(height), steps(radius) {}

    // The steps, below `walkedFrom`, at which one point lies on the surface:
    // x runs up by one per step and y never rises, so they form one run.
    stepRange stepsOnSurface(const octantPoint& point, std::int64_t walkedFrom) const {
        const stepRange fromX = point.columnFromX ? countsInside(cx, point.columnSign, width)
                                                  : countsInside(cy, point.rowSign, height);
        const stepRange rows = point.columnFromX ? countsInside(cy, point.rowSign, height)
                                                 : countsInside(cx, point.columnSign, width);
        if (rows.last < 0) {
            return {0, -1};
        }
        const std::int64_t fromRows = steps.lastStepWithRowAtLeast(rows.last + 1) + 1;
        const std::int64_t toRows =
            steps.lastStepWithRowAtLeast(std::max<std::int64_t>(0, rows.first));
        return {std::max({std::int64_t{0}, fromX.first, fromRows}),
                std::min({walkedFrom - 1, fromX.last, toRows})};
    }

    template <typename Put> void walk(Put put) const {
        std::int64_t y = radius;
        std::int64_t d = 3 - 2 * y;
        for (std::int64_t x = 0; y >= x; ++x) {
            putStep(x, y, put);
            stepDecision(x, y, d);
        }
    }

    template <typename Put> void jump(Put put) const {
        const std::int64_t walkedFrom = steps.firstWalkedStep(radius);
        std::array<stepRange, pointsOfStep.size() + 1> ranges{};
        for (std::size_t i = 0; i < pointsOfStep.size(); ++i) {
            ranges[i] = stepsOnSurface(pointsOfStep[i], walkedFrom);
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
            for (; x <= range.last && y >= x; ++x) {
                putStep(x, y, put);
                stepDecision(x, y, d);
            }
            if (y < x) {
                return;
            }
        }
    }

    template <typename Put> void putStep(std::int64_t x, std::int64_t y, Put put) const {
        for (const octantPoint& point : pointsOfStep) {
            const std::int64_t column = cx + point.columnSign * (point.columnFromX ? x : y);
            const std::int64_t row = cy + point.rowSign * (point.columnFromX ? y : x);
            if (column >= 0 && column < width && row >= 0 && row < height) {
                put(static_cast<int>(column), static_cast<int>(row));
            }
        }
    }

  private:
    std::int64_t cx;
    std::int64_t cy;
    std::int64_t radius;
    std::int64_t width;
    std::int64_t height;
    midpointSteps steps;
};

// Up to this radius the whole walk is cheaper than finding the runs.
constexpr int walkedRadius = 512;

} // namespace

void circleDrawer::drawOnSurface(int centreX, int centreY, std::uint8_t colour, int radius) {
    const std::int64_t cx = centreX;
    const std::int64_t cy = centreY;
    if (cx + radius < 0 || cx - radius >= width || cy + radius < 0 || cy - radius >= height) {
        return;
    }
    circleOnSurface circle(cx, cy, radius, width, height);
    auto put = [&](int column, int row) { plot->putPixel(column, row, colour); };
    if (radius <= walkedRadius) {
        circle.walk(put);
    } else {
        circle.jump(put);
    }
}

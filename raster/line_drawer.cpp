#include "raster/raster.h"
#include "raster/steps_inside.h"

#include <algorithm>
#include <cstdint>

namespace {

// Products of a step count and a doubled distance need up to 66 bits.
using wide = __int128;

wide floorDiv(wide a, wide b) {
    const wide q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

wide ceilDiv(wide a, wide b) {
    return -floorDiv(-a, b);
}

// A Bresenham segment seen along its major axis: step k (0 to `steps`) lies at
// along0 + alongStep * k on the major axis and across0 + acrossStep * m(k) on
// the minor one, m(k) being the number of minor steps taken by then.
struct bresenhamWalk {
    std::int64_t along0;
    std::int64_t across0;
    int alongStep;
    int acrossStep;
    std::int64_t along2;  // doubled distance on the major axis
    std::int64_t across2; // doubled distance on the minor axis
    std::int64_t steps;
    std::int64_t firstError;
    // The minor axis steps when the error is at least this: at a tie (0) only
    // while the major coordinate increases.
    std::int64_t tie;

    // Each minor step leaves the error, less the tie, in [-along2, 0), so
    // m(k) = floor((firstError - tie + (k - 1) * across2) / along2) + 1.
    wide base() const { return wide{firstError} - tie - across2; }

    std::int64_t minorSteps(std::int64_t k) const {
        if (k == 0) {
            return 0;
        }
        return static_cast<std::int64_t>(floorDiv(base() + wide{k} * across2, along2) + 1);
    }

    std::int64_t errorBefore(std::int64_t k, std::int64_t minor) const {
        return static_cast<std::int64_t>(wide{firstError} + wide{k} * across2 -
                                         wide{minor} * along2);
    }

    // The first step at which at least `minor` minor steps have been taken.
    std::int64_t firstWithMinorAtLeast(std::int64_t minor) const {
        if (minor <= 0) {
            return 0;
        }
        if (across2 == 0) {
            return steps + 1;
        }
        return static_cast<std::int64_t>(
            std::max<wide>(0, ceilDiv(wide{minor - 1} * along2 - base(), across2)));
    }

    // The last step at which at most `minor` minor steps have been taken.
    std::int64_t lastWithMinorAtMost(std::int64_t minor) const {
        if (minor < 0) {
            return -1;
        }
        if (across2 == 0) {
            return steps;
        }
        return static_cast<std::int64_t>(
            std::min<wide>(steps, ceilDiv(wide{minor} * along2 - base(), across2) - 1));
    }
};

bresenhamWalk walkAlong(std::int64_t along1, std::int64_t along2, std::int64_t across1,
                        std::int64_t across2) {
    bresenhamWalk walk{};
    walk.along0 = along1;
    walk.across0 = across1;
    walk.alongStep = along2 < along1 ? -1 : 1;
    walk.acrossStep = across2 < across1 ? -1 : 1;
    walk.steps = along2 < along1 ? along1 - along2 : along2 - along1;
    walk.along2 = 2 * walk.steps;
    walk.across2 = 2 * (across2 < across1 ? across1 - across2 : across2 - across1);
    walk.firstError = walk.across2 - (walk.along2 >> 1);
    walk.tie = walk.alongStep > 0 ? 0 : 1;
    return walk;
}

// Writes steps `first` to `last`, taking up the walk at `first` in closed form.
template <typename Emit>
void walkSteps(const bresenhamWalk& walk, std::int64_t first, std::int64_t last, Emit emit) {
    const std::int64_t minor = walk.minorSteps(first);
    std::int64_t along = walk.along0 + walk.alongStep * first;
    std::int64_t across = walk.across0 + walk.acrossStep * minor;
    std::int64_t err = walk.errorBefore(first, minor);
    emit(along, across);
    for (std::int64_t k = first; k < last; ++k) {
        if (err >= walk.tie) {
            across += walk.acrossStep;
            err -= walk.along2;
        }
        along += walk.alongStep;
        err += walk.across2;
        emit(along, across);
    }
}

// The steps that lie on the surface; they form one run, since both
// coordinates move monotonically.
stepRange stepsOnSurface(const bresenhamWalk& walk, std::int64_t alongSize,
                         std::int64_t acrossSize) {
    const stepRange along = countsInside(walk.along0, walk.alongStep, alongSize);
    const stepRange minor = countsInside(walk.across0, walk.acrossStep, acrossSize);
    return {std::max({std::int64_t{0}, along.first, walk.firstWithMinorAtLeast(minor.first)}),
            std::min({walk.steps, along.last, walk.lastWithMinorAtMost(minor.last)})};
}

// Below this many steps, walking the whole segment is cheaper than clipping.
constexpr std::int64_t shortSegment = 64;

} // namespace

lineDrawer::lineDrawer(ploter* plot) : plot(plot) {}

lineDrawer::lineDrawer(ploter* plot, int width, int height)
    : plot(plot), bounded(true), width(width), height(height) {}

void lineDrawer::draw(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    if (x1 < 0 || x2 < 0 || y1 < 0 || y2 < 0) {
        return;
    }
    const std::int64_t dx = x2 < x1 ? std::int64_t{x1} - x2 : std::int64_t{x2} - x1;
    const std::int64_t dy = y2 < y1 ? std::int64_t{y1} - y2 : std::int64_t{y2} - y1;
    const bool xMajor = dx >= dy;
    const bresenhamWalk walk = xMajor ? walkAlong(x1, x2, y1, y2) : walkAlong(y1, y2, x1, x2);
    auto put = [&](std::int64_t along, std::int64_t across) {
        const int x = static_cast<int>(xMajor ? along : across);
        const int y = static_cast<int>(xMajor ? across : along);
        plot->putPixel(x, y, colour);
    };
    const bool endsOnSurface = x1 < width && x2 < width && y1 < height && y2 < height;
    if (!bounded || endsOnSurface) {
        walkSteps(walk, 0, walk.steps, put);
        return;
    }
    if (walk.steps <= shortSegment) {
        walkSteps(walk, 0, walk.steps, [&](std::int64_t along, std::int64_t across) {
            const std::int64_t x = xMajor ? along : across;
            const std::int64_t y = xMajor ? across : along;
            if (x < width && y < height) {
                put(along, across);
            }
        });
        return;
    }
    const stepRange inside =
        xMajor ? stepsOnSurface(walk, width, height) : stepsOnSurface(walk, height, width);
    if (inside.first <= inside.last) {
        walkSteps(walk, inside.first, inside.last, put);
    }
}

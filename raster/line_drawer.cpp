#include "raster/clip_range.h"
#include "raster/direct_pixels.h"
#include "raster/raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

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
        if (k == 0) {
            return firstError;
        }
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

// The steps inside the clip. They form one run, since both coordinates move
// monotonically; where the segment starts outside, the run's first step is
// found in closed form rather than walked to.
stepRange stepsInsideClip(const bresenhamWalk& walk, bool xMajor, const clipRect& clip) {
    const stepRange along = xMajor
                                ? stepsInside(walk.along0, walk.alongStep, clip.left, clip.right)
                                : stepsInside(walk.along0, walk.alongStep, clip.top, clip.bottom);
    const stepRange minor = xMajor
                                ? stepsInside(walk.across0, walk.acrossStep, clip.top, clip.bottom)
                                : stepsInside(walk.across0, walk.acrossStep, clip.left, clip.right);
    return {std::max({std::int64_t{0}, along.first, walk.firstWithMinorAtLeast(minor.first)}),
            std::min({walk.steps, along.last, walk.lastWithMinorAtMost(minor.last)})};
}

// Writes through the `ploter`, one call per point.
class callingCursor {
  public:
    callingCursor(ploter* plot, const bresenhamWalk& walk, bool xMajor, std::uint8_t colour)
        : plot(plot), alongStep(walk.alongStep), acrossStep(walk.acrossStep), xMajor(xMajor),
          colour(colour) {}

    void moveTo(std::int64_t alongAt, std::int64_t acrossAt) {
        along = alongAt;
        across = acrossAt;
    }
    void stepAlong() { along += alongStep; }
    void stepAcross() { across += acrossStep; }
    void put() const {
        const int x = static_cast<int>(xMajor ? along : across);
        const int y = static_cast<int>(xMajor ? across : along);
        plot->putPixel(x, y, colour);
    }

  private:
    ploter* plot;
    int alongStep;
    int acrossStep;
    bool xMajor;
    std::uint8_t colour;
    std::int64_t along = 0;
    std::int64_t across = 0;
};

// Stores into the surface's bytes from a byte it is at; every point it
// reaches is on the surface.
class byteCursor {
  public:
    byteCursor(std::uint8_t* byte, std::ptrdiff_t alongBy, std::ptrdiff_t acrossBy,
               std::uint8_t colour)
        : byte(byte), alongBy(alongBy), acrossBy(acrossBy), colour(colour) {}

    void stepAlong() { byte += alongBy; }
    void stepAcross() { byte += acrossBy; }
    void put() const { *byte = colour; }

  protected:
    std::uint8_t* byte;

  private:
    std::ptrdiff_t alongBy;
    std::ptrdiff_t acrossBy;
    std::uint8_t colour;
};

// A byte cursor that a walk moves to its first point.
class storingCursor : public byteCursor {
  public:
    storingCursor(const surfaceBytes& bytes, const bresenhamWalk& walk, bool xMajor,
                  std::uint8_t colour)
        : byteCursor(nullptr, walk.alongStep * (xMajor ? bytes.bytesPerPixel : bytes.pitch),
                     walk.acrossStep * (xMajor ? bytes.pitch : bytes.bytesPerPixel), colour),
          bytes(bytes), xMajor(xMajor) {}

    void moveTo(std::int64_t along, std::int64_t across) {
        byte = xMajor ? bytes.at(along, across) : bytes.at(across, along);
    }

  private:
    surfaceBytes bytes;
    bool xMajor;
};

// The one midpoint loop: puts the point the cursor is at, then `steps` more,
// stepping across wherever the error, less the tie, is not negative.
// guarded by bench/turtle_bench.cpp: pass/shrinking-tree_grown_20 and
// pass/bush_grown_4, and bench/raster_bench.cpp: drawShape/line512
template <typename Cursor>
void stepOn(Cursor& cursor, std::int64_t err, std::int64_t along2, std::int64_t across2,
            std::int64_t steps) {
    cursor.put();
    for (; steps > 0; --steps) {
        if (err >= 0) {
            cursor.stepAcross();
            err -= along2;
        }
        cursor.stepAlong();
        err += across2;
        cursor.put();
    }
}

// Writes steps `first` to `last` of the walk, taking it up at `first` in
// closed form.
template <typename Cursor>
void walkSteps(const bresenhamWalk& walk, std::int64_t first, std::int64_t last, Cursor cursor) {
    const std::int64_t minor = walk.minorSteps(first);
    cursor.moveTo(walk.along0 + walk.alongStep * first, walk.across0 + walk.acrossStep * minor);
    stepOn(cursor, walk.errorBefore(first, minor) - walk.tie, walk.along2, walk.across2,
           last - first);
}

// `makeCursor(walk, xMajor)` gives the cursor that writes the points. Kept out
// of line, so that the segments on the surface pay nothing for its set-up.
template <typename MakeCursor>
[[gnu::noinline]] void drawSegment(int x1, int y1, int x2, int y2, const clipRect& clip,
                                   MakeCursor makeCursor) {
    // Both coordinates move monotonically, so the segment lies in its box.
    if (!meets(clip, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2))) {
        return;
    }
    const std::int64_t dx = x2 < x1 ? std::int64_t{x1} - x2 : std::int64_t{x2} - x1;
    const std::int64_t dy = y2 < y1 ? std::int64_t{y1} - y2 : std::int64_t{y2} - y1;
    const bool xMajor = dx >= dy;
    const bresenhamWalk walk = xMajor ? walkAlong(x1, x2, y1, y2) : walkAlong(y1, y2, x1, x2);
    const stepRange inside = contains(clip, x1, y1) && contains(clip, x2, y2)
                                 ? stepRange{0, walk.steps}
                                 : stepsInsideClip(walk, xMajor, clip);
    if (inside.first <= inside.last) {
        walkSteps(walk, inside.first, inside.last, makeCursor(walk, xMajor));
    }
}

// A segment with both ends on the surface, as nearly every segment of a plant
// is, from its first byte: no clip to work out, and few enough values that
// all stay in registers.
// guarded by bench/turtle_bench.cpp: pass/shrinking-tree_grown_20 and
// pass/bush_grown_4
[[gnu::noinline]] void storeOnSurface(std::uint8_t* byte, std::ptrdiff_t pitch,
                                      std::ptrdiff_t bytesPerPixel, std::ptrdiff_t dx,
                                      std::ptrdiff_t dy, std::uint8_t colour) {
    const std::ptrdiff_t xBy = dx < 0 ? -bytesPerPixel : bytesPerPixel;
    const std::ptrdiff_t yBy = dy < 0 ? -pitch : pitch;
    const std::ptrdiff_t xSteps = dx < 0 ? -dx : dx;
    const std::ptrdiff_t ySteps = dy < 0 ? -dy : dy;
    const bool xMajor = xSteps >= ySteps;
    const std::ptrdiff_t steps = xMajor ? xSteps : ySteps;
    const std::ptrdiff_t along2 = 2 * steps;
    const std::ptrdiff_t across2 = 2 * (xMajor ? ySteps : xSteps);
    const std::ptrdiff_t alongBy = xMajor ? xBy : yBy;
    const std::ptrdiff_t acrossBy = xMajor ? yBy : xBy;
    // At a tie the minor axis steps only while the major coordinate increases.
    const std::ptrdiff_t tie = (xMajor ? dx : dy) < 0 ? 1 : 0;
    byteCursor cursor(byte, alongBy, acrossBy, colour);
    stepOn(cursor, across2 - steps - tie, along2, across2, steps);
}

[[gnu::noinline]] void storeClipped(const surfaceBytes& bytes, int x1, int y1, int x2, int y2,
                                    const clipRect& clip, std::uint8_t colour) {
    drawSegment(x1, y1, x2, y2, clip, [&](const bresenhamWalk& walk, bool xMajor) {
        return storingCursor(bytes, walk, xMajor, colour);
    });
}

} // namespace

lineDrawer::lineDrawer(ploter* plot)
    : plot(plot), clip(wholeIntRange), direct(directPixels::of(plot)) {}

lineDrawer::lineDrawer(ploter* plot, int width, int height)
    : plot(plot), clip(surfaceRect(width, height)), direct(directPixels::of(plot)) {}

void lineDrawer::draw(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    if (x1 < 0 || x2 < 0 || y1 < 0 || y2 < 0) {
        return;
    }
    if (direct != nullptr) {
        const surfaceBytes bytes(directPixels::surface(direct));
        // Every clip's left and top are 0 or less, and no end is negative
        // here, so only the far edges can cut the segment.
        const std::int64_t right = std::min<std::int64_t>(clip.right, bytes.width);
        const std::int64_t bottom = std::min<std::int64_t>(clip.bottom, bytes.height);
        if (std::max(x1, x2) < right && std::max(y1, y2) < bottom) {
            storeOnSurface(bytes.at(x1, y1), bytes.pitch, bytes.bytesPerPixel,
                           std::ptrdiff_t{x2} - x1, std::ptrdiff_t{y2} - y1, colour);
        } else if (std::min(x1, x2) < right && std::min(y1, y2) < bottom) {
            storeClipped(bytes, x1, y1, x2, y2, intersection(clip, bytes.rect()), colour);
        }
        return;
    }
    drawSegment(x1, y1, x2, y2, clip, [&](const bresenhamWalk& walk, bool xMajor) {
        return callingCursor(plot, walk, xMajor, colour);
    });
}

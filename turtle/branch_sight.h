// Whether a branch can be seen: the bound that lets a culled pass step over a
// branch. Seen means that it could write a pixel that the drawers let through,
// or end a segment under the pointer while nothing is selected.
//
// A step of length L moves each coordinate by less than |L| + 1 (the sine and
// cosine are at most 1, the truncation loses less than 1, and saturation only
// stops a coordinate short of where the step would take it). Every point that a branch reaches is
// its start plus the steps along one path into it, since the branches closed on the way are undone;
// so a box around the start `pathMoves` steps of the longest length that the path can reach holds
// every point and every circle the branch draws. Where the values are too large for that sum to be
// sure, the branch counts as seen.
#pragma once

#include "raster/raster.h"
#include "turtle/turtle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

enum class branchView { hidden, partly, inside };

// A segment ending less than this far from the pointer, on both axes, is
// under it: the 9 x 9 square around it.
inline constexpr std::int64_t pointerReach = 5;

class branchSight {
  public:
    branchSight(const circleDrawer& cercle, const lineDrawer& ligne, const fillPainter& paint,
                int mouseX, int mouseY)
        : drawn(around(around(cercle.clipping(), ligne.clipping()), paint.clipping())),
          pointer{std::int64_t{mouseX} - (pointerReach - 1),
                  std::int64_t{mouseY} - (pointerReach - 1), std::int64_t{mouseX} + pointerReach,
                  std::int64_t{mouseY} + pointerReach} {}

    // Hidden, or partly seen, or wholly inside the drawers' rectangle.
    branchView view(const turtleState& start, const branchFacts::branch& branch,
                    bool nothingSelected) const {
        if (branch.pathMoves == 0) {
            return branchView::hidden;
        }
        std::int64_t reach = 0;
        if (!reachOf(start, branch, reach)) {
            return branchView::partly;
        }
        const clipRect box{std::int64_t{start.x} - reach, std::int64_t{start.y} - reach,
                           std::int64_t{start.x} + reach + 1, std::int64_t{start.y} + reach + 1};
        if (within(box, drawn)) {
            return branchView::inside;
        }
        if (meets(drawn, box) || (nothingSelected && meets(pointer, box))) {
            return branchView::partly;
        }
        return branchView::hidden;
    }

  private:
    // How far a coordinate can get from the branch's start, or false.
    static bool reachOf(const turtleState& start, const branchFacts::branch& branch,
                        std::int64_t& reach) {
        // Below these, no value can overflow to infinity or NaN inside any
        // branch of a text shorter than 2^32 bytes.
        constexpr double sure = 18446744073709551616.0; // 2^64
        if (!(std::fabs(start.length) < sure && std::fabs(start.lengthStep) < sure &&
              std::fabs(start.angle) < sure && std::fabs(start.angleStep) < sure)) {
            return false;
        }
        // Each change rounds to single precision, which may grow the length
        // by a factor of at most 1 + 2^-24: (1 + 2^-24)^n < 1 + n 2^-23.
        const double changes = branch.pathLengthChanges;
        if (changes >= 4194304.0) { // 2^22
            return false;
        }
        const double longest = (std::fabs(static_cast<double>(start.length)) +
                                changes * std::fabs(static_cast<double>(start.lengthStep))) *
                               (1.0 + changes * 0x1p-23);
        // The product's and the sum's roundings in double precision, then the
        // truncation, with room to spare.
        const double perStep = longest * (1.0 + 0x1p-20) + 2.0;
        const double whole = static_cast<double>(branch.pathMoves) * perStep;
        if (!(whole < 0x1p40)) {
            return false;
        }
        reach = static_cast<std::int64_t>(whole) + 1;
        return true;
    }

    static clipRect around(const clipRect& a, const clipRect& b) {
        return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
    }

    static bool within(const clipRect& inner, const clipRect& outer) {
        return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
               inner.bottom <= outer.bottom;
    }

    // Both half-open.
    static bool meets(const clipRect& a, const clipRect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }

    // Every pixel that any of the three drawers may write.
    clipRect drawn;
    // The points strictly less than 5 from the pointer on each axis.
    clipRect pointer;
};

// The clip rectangles of the shapes and which steps of a walk along one axis
// fall inside them, shared by the segment and the circle so that both clip
// alike.
#pragma once

#include "raster/raster.h"

#include <algorithm>
#include <climits>
#include <cstdint>

// Squares of radii up to 2^31 and products of a step count and a doubled
// distance need more than 64 bits.
using wide = __int128;

// Every point whose coordinates are ints.
constexpr clipRect wholeIntRange{INT_MIN, INT_MIN, std::int64_t{INT_MAX} + 1,
                                 std::int64_t{INT_MAX} + 1};

inline clipRect surfaceRect(int width, int height) {
    return {0, 0, width, height};
}

inline clipRect intersection(const clipRect& a, const clipRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

inline bool contains(const clipRect& clip, std::int64_t x, std::int64_t y) {
    return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
}

// Whether [left, right] x [top, bottom], both ends included, meets the clip.
inline bool meets(const clipRect& clip, std::int64_t left, std::int64_t top, std::int64_t right,
                  std::int64_t bottom) {
    return right >= clip.left && left < clip.right && bottom >= clip.top && top < clip.bottom;
}

// The steps n from first to last, both included; empty when last < first.
struct stepRange {
    std::int64_t first;
    std::int64_t last;
};

// The n for which origin + sign * n lies in [low, high).
inline stepRange stepsInside(std::int64_t origin, int sign, std::int64_t low, std::int64_t high) {
    if (sign > 0) {
        return {low - origin, high - 1 - origin};
    }
    return {origin - (high - 1), origin - low};
}

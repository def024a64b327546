// Which steps of a walk along one axis land on the surface, shared by the
// segment and the circle so that both clip alike.
#pragma once

#include <cstdint>

// The steps n from first to last, both included; empty when last < first.
struct stepRange {
    std::int64_t first;
    std::int64_t last;
};

// The n for which origin + sign * n lies in [0, size).
inline stepRange countsInside(std::int64_t origin, int sign, std::int64_t size) {
    if (sign > 0) {
        return {-origin, size - 1 - origin};
    }
    return {origin - (size - 1), origin};
}

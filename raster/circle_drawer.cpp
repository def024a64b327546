#include "raster/raster.h"

#include <climits>
#include <cstdint>

namespace {

// Points whose coordinates leave the int range lie off every surface.
void putIfRepresentable(ploter* plot, std::int64_t x, std::int64_t y, std::uint8_t colour) {
    if (x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX) {
        return;
    }
    plot->putPixel(static_cast<int>(x), static_cast<int>(y), colour);
}

} // namespace

circleDrawer::circleDrawer(ploter* plot) : plot(plot) {}

circleDrawer::circleDrawer(ploter* plot, int width, int height)
    : plot(plot), bounded(true), width(width), height(height) {}

void circleDrawer::draw(int centreX, int centreY, std::uint8_t colour, int radius) {
    if (radius <= 0) {
        return;
    }
    if (bounded) {
        drawOnSurface(centreX, centreY, colour, radius);
    } else {
        drawEverywhere(centreX, centreY, colour, radius);
    }
}

void circleDrawer::drawEverywhere(int centreX, int centreY, std::uint8_t colour, int radius) {
    // 64-bit so that no radius or centre can overflow the decision value or
    // the point coordinates.
    const std::int64_t cx = centreX;
    const std::int64_t cy = centreY;
    std::int64_t x = 0;
    std::int64_t y = radius;
    std::int64_t d = 3 - 2 * y;
    while (y >= x) {
        putIfRepresentable(plot, cx - x, cy - y, colour);
        putIfRepresentable(plot, cx - y, cy - x, colour);
        putIfRepresentable(plot, cx + y, cy - x, colour);
        putIfRepresentable(plot, cx + x, cy - y, colour);
        putIfRepresentable(plot, cx - x, cy + y, colour);
        putIfRepresentable(plot, cx - y, cy + x, colour);
        putIfRepresentable(plot, cx + y, cy + x, colour);
        putIfRepresentable(plot, cx + x, cy + y, colour);
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            --y;
        }
        ++x;
    }
}

#include "raster/raster.h"

#include <cstdint>

lineDrawer::lineDrawer(ploter* plot) : plot(plot) {}

void lineDrawer::draw(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    if (x1 < 0 || x2 < 0 || y1 < 0 || y2 < 0) {
        return;
    }
    // Both ends are non-negative ints, so every step stays in the int range;
    // the doubled distances and the error term need 64 bits.
    const int sx = x2 < x1 ? -1 : 1;
    const int sy = y2 < y1 ? -1 : 1;
    const std::int64_t dx2 = 2 * (x2 < x1 ? std::int64_t{x1} - x2 : std::int64_t{x2} - x1);
    const std::int64_t dy2 = 2 * (y2 < y1 ? std::int64_t{y1} - y2 : std::int64_t{y2} - y1);
    plot->putPixel(x1, y1, colour);
    if (dx2 >= dy2) {
        std::int64_t err = dy2 - (dx2 >> 1);
        while (x1 != x2) {
            if (err > 0 || (err == 0 && sx > 0)) {
                y1 += sy;
                err -= dx2;
            }
            x1 += sx;
            err += dy2;
            plot->putPixel(x1, y1, colour);
        }
    } else {
        std::int64_t err = dx2 - (dy2 >> 1);
        while (y1 != y2) {
            if (err > 0 || (err == 0 && sy > 0)) {
                x1 += sx;
                err -= dy2;
            }
            y1 += sy;
            err += dx2;
            plot->putPixel(x1, y1, colour);
        }
    }
}

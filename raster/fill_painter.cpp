#include "raster/raster.h"

fillPainter::fillPainter(ploter* plot, getter* get, int width, int height)
    : plot(plot), get(get), width(width), height(height) {}

namespace {

constexpr int stepX[4] = {0, 1, 0, -1};
constexpr int stepY[4] = {-1, 0, 1, 0};

} // namespace

void fillPainter::fill(int x, int y, std::uint8_t fillColour, std::uint8_t targetColour) {
    // Equal colours would find every painted pixel still matching.
    if (fillColour == targetColour) {
        return;
    }
    if (x < 0 || x >= width || y < 0 || y >= height) {
        return;
    }
    if (get->getPixel(x, y) != targetColour) {
        return;
    }
    plot->putPixel(x, y, fillColour);
    // The explicit stack replays the recursive north-east-south-west order
    // exactly, without nesting a call per pixel.
    pending.clear();
    pending.push_back({x, y, 0});
    while (!pending.empty()) {
        pendingPixel& top = pending.back();
        if (top.nextDirection == 4) {
            pending.pop_back();
            continue;
        }
        const int nx = top.x + stepX[top.nextDirection];
        const int ny = top.y + stepY[top.nextDirection];
        ++top.nextDirection;
        if (nx < 0 || nx >= width || ny < 0 || ny >= height) {
            continue;
        }
        if (get->getPixel(nx, ny) != targetColour) {
            continue;
        }
        plot->putPixel(nx, ny, fillColour);
        pending.push_back({nx, ny, 0});
    }
}

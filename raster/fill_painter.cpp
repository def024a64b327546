#include "raster/direct_pixels.h"
#include "raster/raster.h"

#include <cstddef>
#include <cstring>

namespace {

// Border bytes hold a stamp that every fill counts as known, so the walk never
// leaves the surface without a bounds test of its own.
constexpr std::uint8_t borderStamp = 0xFF;
constexpr std::uint8_t lastGeneration = borderStamp - 1;

// The order in which each pixel's neighbours are visited.
constexpr int north = 0;
constexpr int east = 1;
constexpr int south = 2;
constexpr int west = 3;
constexpr int stepX[4] = {0, 1, 0, -1};
constexpr int stepY[4] = {-1, 0, 1, 0};

// A stack level holds the direction that led to its pixel in the low two bits
// and the next direction to try above them.
constexpr std::uint8_t level(int cameFrom, int next) {
    return static_cast<std::uint8_t>(cameFrom | next << 2);
}

// Where the fill reads and writes: through the pixel objects, one call per
// pixel, or the surface's bytes. The walk hands both only pixels inside the
// fill's bounds.
struct callingPixels {
    std::uint8_t read(int x, int y) const { return reader->getPixel(x, y); }
    void write(int x, int y, std::uint8_t colour) const { writer->putPixel(x, y, colour); }
    ploter* writer;
    getter* reader;
};

struct storingPixels {
    std::uint8_t read(int x, int y) const { return *bytes.at(x, y); }
    void write(int x, int y, std::uint8_t colour) const { *bytes.at(x, y) = colour; }
    surfaceBytes bytes;
};

// One fill's depth-first walk. It replays the recursive fill's order exactly
// without nesting a call per pixel. Its state is kept in one object whose
// address never escapes, so that it stays in registers.
//
// The marks are stored column by column: the walk heads north first, so it
// mostly moves between neighbouring bytes. A pixel once marked needs no
// second read: it is either painted now or was not the target colour, and
// only this fill writes while it runs.
// guarded by bench/raster_bench.cpp: fullSurfaceFill and fillInsideCircle200
template <typename Pixels> class depthFirstWalk {
  public:
    depthFirstWalk(Pixels pixels, std::uint8_t fillColour, std::uint8_t targetColour,
                   std::uint8_t stamp, std::ptrdiff_t columnLength, std::size_t pixelCount,
                   std::uint8_t* stackBase)
        : pixels(pixels), fillColour(fillColour), targetColour(targetColour),
          stamp(stamp), offset{-1, columnLength, 1, -columnLength}, bottom(stackBase),
          top(stackBase), unknownLeft(pixelCount - 1) {}

    // (x, y) is painted already and `mark` is its byte.
    void run(int startX, int startY, std::uint8_t* mark) {
        x = startX;
        y = startY;
        here = mark;
        *here = stamp;
        int next = north;
        for (;;) {
            if (tryFrom(next)) {
                next = north;
                continue;
            }
            // Once every pixel of the surface is known, the levels still on
            // the stack can find nothing more to read or paint.
            if (top == bottom || unknownLeft == 0) {
                return;
            }
            next = backToParent();
        }
    }

  private:
    // Tries the directions from `next` on; true when one of them was painted
    // and the walk moved there.
    bool tryFrom(int next) {
        switch (next) {
        case north:
            if (step<north>()) {
                return true;
            }
            [[fallthrough]];
        case east:
            if (step<east>()) {
                return true;
            }
            [[fallthrough]];
        case south:
            if (step<south>()) {
                return true;
            }
            [[fallthrough]];
        case west:
            return step<west>();
        default:
            return false;
        }
    }

    template <int direction> bool step() {
        std::uint8_t* const neighbour = here + offset[direction];
        if (*neighbour >= stamp) {
            return false;
        }
        *neighbour = stamp;
        --unknownLeft;
        const int nx = x + stepX[direction];
        const int ny = y + stepY[direction];
        if (pixels.read(nx, ny) != targetColour) {
            return false;
        }
        pixels.write(nx, ny, fillColour);
        *++top = level(cameFrom, direction + 1);
        cameFrom = direction;
        x = nx;
        y = ny;
        here = neighbour;
        return true;
    }

    int backToParent() {
        x -= stepX[cameFrom];
        y -= stepY[cameFrom];
        here -= offset[cameFrom];
        const std::uint8_t parent = *top--;
        cameFrom = parent & 3;
        return parent >> 2;
    }

    const Pixels pixels;
    const std::uint8_t fillColour;
    const std::uint8_t targetColour;
    const std::uint8_t stamp;
    const std::ptrdiff_t offset[4];
    std::uint8_t* const bottom;
    std::uint8_t* top;
    // Surface pixels not yet marked.
    std::size_t unknownLeft;
    std::uint8_t* here = nullptr;
    int x = 0;
    int y = 0;
    int cameFrom = north;
};

} // namespace

fillPainter::fillPainter(ploter* plot, getter* get, int width, int height)
    : plot(plot), get(get), directPlot(directPixels::of(plot)), directGet(directPixels::of(get)),
      width(width), height(height) {}

void fillPainter::fill(int x, int y, std::uint8_t fillColour, std::uint8_t targetColour) {
    // Equal colours would find every painted pixel still matching.
    if (fillColour == targetColour) {
        return;
    }
    if (x < 0 || x >= width || y < 0 || y >= height) {
        return;
    }
    auto paintFrom = [&](auto pixels) {
        if (pixels.read(x, y) != targetColour) {
            return;
        }
        pixels.write(x, y, fillColour);
        startGeneration();
        const std::ptrdiff_t columnLength = static_cast<std::ptrdiff_t>(height) + 2;
        const std::size_t count =
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        depthFirstWalk<decltype(pixels)> walk(pixels, fillColour, targetColour, generation,
                                              columnLength, count, levels.data());
        walk.run(x, y, known.data() + (x + 1) * columnLength + (y + 1));
    };
    // The bytes can stand for the calls only where every pixel of the fill's
    // bounds is one of the surface's.
    SDL_Surface* const surface =
        directPlot != nullptr && directGet != nullptr ? directPixels::surface(directPlot) : nullptr;
    if (surface != nullptr && surface == directPixels::surface(directGet) && width <= surface->w &&
        height <= surface->h) {
        paintFrom(storingPixels{surfaceBytes(surface)});
    } else {
        paintFrom(callingPixels{plot, get});
    }
}

void fillPainter::startGeneration() {
    if (known.empty()) {
        // Each level is a painted pixel below the latest one, so the stack
        // never holds as many levels as the surface has pixels.
        levels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        known.assign((static_cast<std::size_t>(width) + 2) * (static_cast<std::size_t>(height) + 2),
                     borderStamp);
        clearInterior();
    } else if (generation == lastGeneration) {
        clearInterior();
    }
    ++generation;
}

void fillPainter::clearInterior() {
    const std::size_t columnLength = static_cast<std::size_t>(height) + 2;
    for (std::size_t column = 1; column <= static_cast<std::size_t>(width); ++column) {
        std::memset(&known[column * columnLength + 1], 0, static_cast<std::size_t>(height));
    }
    generation = 0;
}

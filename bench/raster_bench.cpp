// Cost of the raster primitives on a 512 x 512 surface in memory, written and
// read through the viewer's own pixel objects.
#include "raster/raster.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int side = 512;
constexpr std::int64_t surfacePixels = std::int64_t{side} * side;

class benchSurface {
  public:
    benchSurface() : sdl(SDL_CreateRGBSurface(SDL_SWSURFACE, side, side, 8, 0, 0, 0, 0)) {
        if (sdl == nullptr) {
            throw std::runtime_error(SDL_GetError());
        }
        std::memset(sdl->pixels, 0, static_cast<std::size_t>(sdl->pitch) * side);
    }
    ~benchSurface() { SDL_FreeSurface(sdl); }
    benchSurface(const benchSurface&) = delete;
    benchSurface& operator=(const benchSurface&) = delete;

    SDL_Surface* sdl;
};

// Shown as seconds per pixel written ("1.5n" is 1.5 ns).
void reportPerPixel(benchmark::State& state, std::int64_t pixelsPerIteration) {
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(pixelsPerIteration) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Fills from the centre every iteration. Swapping the colours every time
// refills the same pixels without a clear in between.
void refillFromTheCentre(benchmark::State& state, fillPainter& paint, std::uint8_t fillColour,
                         std::uint8_t targetColour) {
    for (auto _ : state) {
        paint.fill(side / 2, side / 2, fillColour, targetColour);
        std::swap(fillColour, targetColour);
        benchmark::ClobberMemory();
    }
}

void fullSurfaceFill(benchmark::State& state) {
    benchSurface screen;
    sdlPutPixel plot(screen.sdl);
    sdlGetPixel get(screen.sdl);
    fillPainter paint(&plot, &get, side, side);
    refillFromTheCentre(state, paint, 85, 0);
    reportPerPixel(state, surfacePixels);
}
BENCHMARK(fullSurfaceFill)->Unit(benchmark::kMicrosecond);

// A large fill bounded by an outline: most of the surface stays unknown to it.
void fillInsideCircle200(benchmark::State& state) {
    benchSurface screen;
    sdlPutPixel plot(screen.sdl);
    sdlGetPixel get(screen.sdl);
    circleDrawer(&plot).draw(side / 2, side / 2, 255, 200);
    fillPainter paint(&plot, &get, side, side);
    paint.fill(side / 2, side / 2, 85, 0);
    const auto* pixels = static_cast<const std::uint8_t*>(screen.sdl->pixels);
    const std::int64_t painted = std::count(pixels, pixels + surfacePixels, std::uint8_t{85});
    refillFromTheCentre(state, paint, 0, 85);
    reportPerPixel(state, painted);
}
BENCHMARK(fillInsideCircle200)->Unit(benchmark::kMicrosecond);

// The floor for the fill: the same pixels written without a single read.
void plainWriteLoop(benchmark::State& state) {
    benchSurface screen;
    sdlPutPixel concrete(screen.sdl);
    ploter* plot = &concrete;
    benchmark::DoNotOptimize(plot);
    std::uint8_t colour = 85;
    for (auto _ : state) {
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                plot->putPixel(x, y, colour);
            }
        }
        colour ^= 85;
        benchmark::ClobberMemory();
    }
    reportPerPixel(state, surfacePixels);
}
BENCHMARK(plainWriteLoop)->Unit(benchmark::kMicrosecond);

void line512(benchmark::State& state) {
    benchSurface screen;
    sdlPutPixel plot(screen.sdl);
    lineDrawer ligne(&plot);
    for (auto _ : state) {
        ligne.draw(0, 0, side - 1, side / 2, 255);
        benchmark::ClobberMemory();
    }
    reportPerPixel(state, side);
}
BENCHMARK(line512);

void circle100(benchmark::State& state) {
    constexpr int radius = 100;
    benchSurface screen;
    sdlPutPixel plot(screen.sdl);
    circleDrawer cercle(&plot);
    // Eight writes per step of the midpoint method.
    std::int64_t steps = 0;
    for (int x = 0, y = radius, d = 3 - 2 * radius; y >= x; ++x, ++steps) {
        d += d < 0 ? 4 * x + 6 : 4 * (x - y--) + 10;
    }
    for (auto _ : state) {
        cercle.draw(side / 2, side / 2, 255, radius);
        benchmark::ClobberMemory();
    }
    reportPerPixel(state, 8 * steps);
}
BENCHMARK(circle100);

} // namespace

// Cost of the raster primitives as the viewer builds them (its own objects
// over a 512 x 512 surface in memory), each against its own writes replayed
// as plain stores in the same run.
#include "bench/support/bench_surface.h"
#include "bench/support/pixel_recorder.h"
#include "viewer/viewer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

constexpr int centre = benchSide / 2;
constexpr std::int64_t surfacePixels = std::int64_t{benchSide} * benchSide;

// One shape drawn onto a surface through the given objects; called again and
// again on the same surface.
using shape = void (*)(circleDrawer& cercle, lineDrawer& ligne);

void line512(circleDrawer&, lineDrawer& ligne) {
    ligne.draw(0, 0, benchSide - 1, centre, 255);
}
// The length of most segments of a plant grown large.
void line10(circleDrawer&, lineDrawer& ligne) {
    ligne.draw(centre, centre, centre + 3, centre - 9, 255);
}
void circle100(circleDrawer& cercle, lineDrawer&) {
    cercle.draw(centre, centre, 255, 100);
}
void pointerCircle(circleDrawer& cercle, lineDrawer&) {
    cercle.draw(centre, centre, 3, 5);
}

std::int64_t recordedStores(shape draw, pixelRecorder& recorder) {
    circleDrawer cercle(&recorder, benchSide, benchSide);
    lineDrawer ligne(&recorder, benchSide, benchSide);
    draw(cercle, ligne);
    return recorder.count();
}

void drawShape(benchmark::State& state, shape draw) {
    benchSurface screen;
    viewerObjects objects(screen.sdl);
    for (auto _ : state) {
        draw(objects.cercle, objects.ligne);
        benchmark::ClobberMemory();
    }
    benchSurface scratch;
    pixelRecorder recorder(scratch.sdl);
    reportPer(state, "per_pixel", recordedStores(draw, recorder));
}

void replayShape(benchmark::State& state, shape draw) {
    benchSurface scratch;
    pixelRecorder recorder(scratch.sdl);
    const std::int64_t stores = recordedStores(draw, recorder);
    benchSurface screen;
    for (auto _ : state) {
        recorder.replay(screen.sdl);
        benchmark::ClobberMemory();
    }
    reportPer(state, "per_pixel", stores);
}

BENCHMARK_CAPTURE(drawShape, line512, line512);
BENCHMARK_CAPTURE(replayShape, line512, line512);
BENCHMARK_CAPTURE(drawShape, line10, line10);
BENCHMARK_CAPTURE(replayShape, line10, line10);
BENCHMARK_CAPTURE(drawShape, circle100, circle100);
BENCHMARK_CAPTURE(replayShape, circle100, circle100);
BENCHMARK_CAPTURE(drawShape, pointerCircle, pointerCircle);
BENCHMARK_CAPTURE(replayShape, pointerCircle, pointerCircle);

// Fills from the centre every iteration. Swapping the colours every time
// refills the same pixels without a clear in between.
void refillFromTheCentre(benchmark::State& state, fillPainter& paint, std::uint8_t fillColour,
                         std::uint8_t targetColour) {
    for (auto _ : state) {
        paint.fill(centre, centre, fillColour, targetColour);
        std::swap(fillColour, targetColour);
        benchmark::ClobberMemory();
    }
}

void fullSurfaceFill(benchmark::State& state) {
    benchSurface screen;
    viewerObjects objects(screen.sdl);
    refillFromTheCentre(state, objects.paint, 85, 0);
    reportPer(state, "per_pixel", surfacePixels);
}
BENCHMARK(fullSurfaceFill)->Unit(benchmark::kMicrosecond);

// A large fill bounded by an outline: most of the surface stays unknown to it.
void fillInsideCircle200(benchmark::State& state) {
    benchSurface screen;
    viewerObjects objects(screen.sdl);
    objects.cercle.draw(centre, centre, 255, 200);
    objects.paint.fill(centre, centre, 85, 0);
    const auto* pixels = static_cast<const std::uint8_t*>(screen.sdl->pixels);
    const std::int64_t painted = std::count(pixels, pixels + surfacePixels, std::uint8_t{85});
    refillFromTheCentre(state, objects.paint, 0, 85);
    reportPer(state, "per_pixel", painted);
}
BENCHMARK(fillInsideCircle200)->Unit(benchmark::kMicrosecond);

// The floor for the fill: every pixel of the surface stored once, no reading.
void storeLoop(benchmark::State& state) {
    benchSurface screen;
    auto* const bytes = static_cast<std::uint8_t*>(screen.sdl->pixels);
    std::uint8_t colour = 85;
    for (auto _ : state) {
        for (int y = 0; y < benchSide; ++y) {
            for (int x = 0; x < benchSide; ++x) {
                bytes[y * screen.sdl->pitch + x] = colour;
            }
        }
        colour ^= 85;
        benchmark::ClobberMemory();
    }
    reportPer(state, "per_pixel", surfacePixels);
}
BENCHMARK(storeLoop)->Unit(benchmark::kMicrosecond);

// What one call of the pixel interface costs: the same pixels through a
// `ploter` pointer.
void putPixelLoop(benchmark::State& state) {
    benchSurface screen;
    sdlPutPixel concrete(screen.sdl);
    ploter* plot = &concrete;
    benchmark::DoNotOptimize(plot);
    std::uint8_t colour = 85;
    for (auto _ : state) {
        for (int y = 0; y < benchSide; ++y) {
            for (int x = 0; x < benchSide; ++x) {
                plot->putPixel(x, y, colour);
            }
        }
        colour ^= 85;
        benchmark::ClobberMemory();
    }
    reportPer(state, "per_pixel", surfacePixels);
}
BENCHMARK(putPixelLoop)->Unit(benchmark::kMicrosecond);

} // namespace

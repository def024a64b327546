// Cost of the drawing pass over plants of growing size on a 512 x 512 surface
// in memory, against the floor of making the same putPixel calls alone.
#include "raster/raster.h"
#include "turtle/turtle.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int side = 512;
// On the plant's trunk, so that the pass selects a segment as it would
// under a user's pointer.
constexpr int pointerX = 255;
constexpr int pointerY = 400;

class benchSurface {
  public:
    benchSurface() : sdl(SDL_CreateRGBSurface(SDL_SWSURFACE, side, side, 8, 0, 0, 0, 0)) {
        if (sdl == nullptr) {
            throw std::runtime_error(SDL_GetError());
        }
        clear();
    }
    ~benchSurface() { SDL_FreeSurface(sdl); }
    benchSurface(const benchSurface&) = delete;
    benchSurface& operator=(const benchSurface&) = delete;

    void clear() { std::memset(sdl->pixels, 0, static_cast<std::size_t>(sdl->pitch) * side); }

    SDL_Surface* sdl;
};

// A rules block, then the axiom rewritten `generations` times by its one rule.
std::string plant(const std::string& rule, int generations) {
    std::string text = "a";
    for (int generation = 0; generation < generations; ++generation) {
        std::string next;
        for (const char symbol : text) {
            next += symbol == 'a' ? rule : std::string(1, symbol);
        }
        text = std::move(next);
    }
    return "{a:" + rule + ";}" + text;
}

// A bushy plant of straight segments, about 12e3, 98e3 and 786e3 symbols.
const std::string bushRule = "aa-[-a+a+a]+[+a-a-a]";
// With a flower on every side branch: circles and fills.
const std::string flowerRule = "a[+ao]a[-ao]a";

class countingPloter : public ploter {
  public:
    explicit countingPloter(SDL_Surface* surface) : inner(surface) {}
    void putPixel(int x, int y, std::uint8_t colour) override {
        ++count;
        inner.putPixel(x, y, colour);
    }
    std::int64_t count = 0;

  private:
    sdlPutPixel inner;
};

class recordingPloter : public ploter {
  public:
    struct write {
        int x;
        int y;
        std::uint8_t colour;
    };
    void putPixel(int x, int y, std::uint8_t colour) override { writes.push_back({x, y, colour}); }
    std::vector<write> writes;
};

// The viewer's shape objects over one surface.
struct shapes {
    explicit shapes(ploter* plot, SDL_Surface* surface)
        : get(surface), cercle(plot), ligne(plot), paint(plot, &get, side, side) {}
    sdlGetPixel get;
    circleDrawer cercle;
    lineDrawer ligne;
    fillPainter paint;
};

std::int64_t pixelsWrittenBy(const std::string& text) {
    benchSurface screen;
    countingPloter plot(screen.sdl);
    shapes drawers(&plot, screen.sdl);
    drawingPass(text, pointerX, pointerY, drawers.cercle, drawers.ligne, drawers.paint);
    return plot.count;
}

void reportRates(benchmark::State& state, std::int64_t symbols, std::int64_t pixels) {
    const double iterations = static_cast<double>(state.iterations());
    const auto perUnit = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["per_symbol"] =
        benchmark::Counter(static_cast<double>(symbols) * iterations, perUnit);
    state.counters["per_pixel"] =
        benchmark::Counter(static_cast<double>(pixels) * iterations, perUnit);
    state.counters["symbols"] = static_cast<double>(symbols);
    state.counters["pixels"] = static_cast<double>(pixels);
}

// The pass as the frame loop runs it, the clear of the surface included.
void drawPlant(benchmark::State& state, const std::string& rule) {
    const std::string text = plant(rule, static_cast<int>(state.range(0)));
    benchSurface screen;
    sdlPutPixel plot(screen.sdl);
    shapes drawers(&plot, screen.sdl);
    for (auto _ : state) {
        screen.clear();
        benchmark::DoNotOptimize(
            drawingPass(text, pointerX, pointerY, drawers.cercle, drawers.ligne, drawers.paint));
        benchmark::ClobberMemory();
    }
    reportRates(state, static_cast<std::int64_t>(text.size()), pixelsWrittenBy(text));
}

// The same putPixel calls, recorded once, replayed through the same ploter.
void replayPlant(benchmark::State& state, const std::string& rule) {
    const std::string text = plant(rule, static_cast<int>(state.range(0)));
    recordingPloter recorder;
    {
        benchSurface scratch;
        sdlGetPixel reader(scratch.sdl);
        // The fills read what was drawn, so the recording writes through too.
        class teePloter : public ploter {
          public:
            teePloter(recordingPloter* recorder, SDL_Surface* surface)
                : recorder(recorder), inner(surface) {}
            void putPixel(int x, int y, std::uint8_t colour) override {
                recorder->putPixel(x, y, colour);
                inner.putPixel(x, y, colour);
            }

          private:
            recordingPloter* recorder;
            sdlPutPixel inner;
        } tee(&recorder, scratch.sdl);
        shapes drawers(&tee, scratch.sdl);
        drawingPass(text, pointerX, pointerY, drawers.cercle, drawers.ligne, drawers.paint);
    }
    benchSurface screen;
    sdlPutPixel concrete(screen.sdl);
    ploter* plot = &concrete;
    benchmark::DoNotOptimize(plot);
    for (auto _ : state) {
        screen.clear();
        for (const recordingPloter::write& w : recorder.writes) {
            plot->putPixel(w.x, w.y, w.colour);
        }
        benchmark::ClobberMemory();
    }
    reportRates(state, static_cast<std::int64_t>(text.size()),
                static_cast<std::int64_t>(recorder.writes.size()));
}

BENCHMARK_CAPTURE(drawPlant, bush, bushRule)->DenseRange(4, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(replayPlant, bush, bushRule)->DenseRange(4, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawPlant, flowers, flowerRule)->DenseRange(5, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(replayPlant, flowers, flowerRule)
    ->DenseRange(5, 8)
    ->Unit(benchmark::kMicrosecond);

} // namespace

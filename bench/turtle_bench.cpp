// Cost of the drawing pass as the viewer runs it (its own objects over a
// 512 x 512 surface in memory, the clear included) on bundled plants grown
// large, against floors measured in the same run: the pass's own writes
// replayed as plain stores, the turtle's walk with nothing drawn, and one read
// of the text. The culled pass is measured beside the uncut one, with the
// branch facts that it needs made once per text and measured apart.
#include "bench/support/bench_surface.h"
#include "bench/support/grown_example.h"
#include "bench/support/pixel_recorder.h"
#include "bench/support/plain_walk.h"
#include "turtle/turtle.h"
#include "viewer/viewer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// On the plant's trunk, so that the pass selects a segment as it would
// under a user's pointer.
constexpr int pointerX = 255;
constexpr int pointerY = 400;

struct grownPlant {
    const char* name;
    int generations;
};

// Pixel-bound (shrinking-tree grown 20, bush grown 4, weed grown 5: short
// segments on the window) and symbol-bound (bush grown 6, fractal-plant
// grown 8 and flowering-tree grown 10 draw all but a few of their segments
// beyond the window, where nothing is written).
const std::vector<grownPlant> plants{{"shrinking-tree", 20},
                                     {"weed", 5},
                                     {"weed", 7},
                                     {"bush", 4},
                                     {"bush", 5},
                                     {"bush", 6},
                                     {"bush", 7},
                                     {"fractal-plant", 8},
                                     {"fractal-plant", 9},
                                     {"fractal-plant", 10},
                                     {"flowering-tree", 10}};

std::int64_t passOnce(const std::string& text, viewerObjects& objects) {
    return static_cast<std::int64_t>(
        drawingPass(text, pointerX, pointerY, objects.cercle, objects.ligne, objects.paint));
}

void reportPlant(benchmark::State& state, const std::string& text, std::int64_t pixels) {
    reportPer(state, "per_symbol", static_cast<std::int64_t>(text.size()));
    reportPer(state, "per_pixel", pixels);
    state.counters["symbols"] = static_cast<double>(text.size());
    state.counters["pixels"] = static_cast<double>(pixels);
}

// Runs the pass once through `recorder`, with the viewer's clip and getter.
void recordPass(const std::string& text, pixelRecorder& recorder, SDL_Surface* scratch) {
    sdlGetPixel get(scratch);
    circleDrawer cercle(&recorder, benchSide, benchSide);
    lineDrawer ligne(&recorder, benchSide, benchSide);
    fillPainter paint(&recorder, &get, benchSide, benchSide);
    drawingPass(text, pointerX, pointerY, cercle, ligne, paint);
}

void pass(benchmark::State& state, grownPlant plant) {
    const std::string text = grownExample(plant.name, plant.generations);
    benchSurface screen;
    viewerObjects objects(screen.sdl);
    for (auto _ : state) {
        screen.clear();
        benchmark::DoNotOptimize(passOnce(text, objects));
        benchmark::ClobberMemory();
    }
    benchSurface scratch;
    pixelRecorder recorder(scratch.sdl);
    recordPass(text, recorder, scratch.sdl);
    reportPlant(state, text, recorder.count());
}

// The floor for pixel-bound plants: the same stores, the same clear.
void replay(benchmark::State& state, grownPlant plant) {
    const std::string text = grownExample(plant.name, plant.generations);
    benchSurface scratch;
    pixelRecorder recorder(scratch.sdl);
    recordPass(text, recorder, scratch.sdl);
    benchSurface screen;
    for (auto _ : state) {
        screen.clear();
        recorder.replay(screen.sdl);
        benchmark::ClobberMemory();
    }
    reportPlant(state, text, recorder.count());
}

// The floor for symbol-bound plants: the walk alone.
void walk(benchmark::State& state, grownPlant plant) {
    const std::string text = grownExample(plant.name, plant.generations);
    for (auto _ : state) {
        benchmark::DoNotOptimize(plainWalk(text));
    }
    reportPlant(state, text, 0);
}

// The pass that steps over the branches off the window and away from the
// pointer, with the text's facts at hand, as the viewer keeps them.
void culled(benchmark::State& state, grownPlant plant) {
    const std::string text = grownExample(plant.name, plant.generations);
    const branchFacts facts(text);
    benchSurface screen;
    viewerObjects objects(screen.sdl);
    for (auto _ : state) {
        screen.clear();
        benchmark::DoNotOptimize(culledDrawingPass(text, facts, pointerX, pointerY, objects.cercle,
                                                   objects.ligne, objects.paint));
        benchmark::ClobberMemory();
    }
    reportPlant(state, text, 0);
    state.counters["facts_bytes_per_symbol"] =
        static_cast<double>(facts.branches().size() * sizeof(branchFacts::branch)) /
        static_cast<double>(text.size());
}

// What a changed text costs once before its first culled frame.
void facts(benchmark::State& state, grownPlant plant) {
    const std::string text = grownExample(plant.name, plant.generations);
    for (auto _ : state) {
        const branchFacts made(text);
        benchmark::DoNotOptimize(made.branches().data());
    }
    reportPlant(state, text, 0);
}

// The floor of any pass that reads the whole text: one memchr through it.
void readText(benchmark::State& state, grownPlant plant) {
    const std::string text = grownExample(plant.name, plant.generations);
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::memchr(text.data(), 0, text.size()));
    }
    reportPlant(state, text, 0);
}

const bool registered = [] {
    for (const grownPlant& plant : plants) {
        const std::string name =
            std::string(plant.name) + "_grown_" + std::to_string(plant.generations);
        benchmark::RegisterBenchmark(("pass/" + name).c_str(), pass, plant)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("replay/" + name).c_str(), replay, plant)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("walk/" + name).c_str(), walk, plant)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("culled/" + name).c_str(), culled, plant)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("facts/" + name).c_str(), facts, plant)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("memchr/" + name).c_str(), readText, plant)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

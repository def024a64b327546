// Cost of one frame of the viewer: show, clear, drain the events, draw the
// pointer circle, run the drawing pass; first over an empty text, then over
// bundled plants grown large, with the cost of a click on them.
// Runs on SDL's dummy video driver, so no display is needed.
#include "app/core/program_file.h"
#include "app/core/viewer_objects.h"
#include "app/frame.h"
#include "grammar/grammar.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int side = 512;
// The clear touches every pixel; the pointer circle of radius 5 writes 32.
constexpr std::int64_t pixelsPerFrame = std::int64_t{side} * side + 32;

class dummyWindow {
  public:
    dummyWindow() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_Init(SDL_INIT_EVERYTHING) != 0) {
            throw std::runtime_error(SDL_GetError());
        }
        screen = SDL_SetVideoMode(side, side, 8, SDL_SWSURFACE);
        if (screen == nullptr) {
            SDL_Quit();
            throw std::runtime_error(SDL_GetError());
        }
    }
    ~dummyWindow() { SDL_Quit(); }
    dummyWindow(const dummyWindow&) = delete;
    dummyWindow& operator=(const dummyWindow&) = delete;

    SDL_Surface* screen;
};

// The objects that main builds over the window, and its locals.
class dummyViewer {
  public:
    dummyViewer(std::string text, int pointerX, int pointerY)
        : line(std::move(text)), mouseX(pointerX), mouseY(pointerY) {}

    // One turn of the frame loop, as many times as the benchmark asks.
    void run(benchmark::State& state) {
        for (auto _ : state) {
            runFrame(locals);
            benchmark::ClobberMemory();
        }
    }

    dummyWindow window;
    viewerObjects objects{window.screen};
    std::string line;
    int quit = 0;
    int mouseX;
    int mouseY;
    std::size_t selection = 0;
    const frameLocals locals{window.screen, line,           quit,          mouseX,       mouseY,
                             selection,     objects.cercle, objects.ligne, objects.paint};
};

void emptyFrame(benchmark::State& state) {
    dummyViewer viewer("", side / 2, side / 2);
    viewer.run(state);
    // Shown as seconds per pixel written ("1.5n" is 1.5 ns).
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(pixelsPerFrame) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(emptyFrame)->Unit(benchmark::kMicrosecond);

const std::vector<std::string> plantExamples = {"fractal-plant", "bush", "flowering-tree"};

// A bundled example with its whole string rewritten `generations` times.
std::string grownExample(std::size_t example, int generations) {
    const std::string path =
        std::string(SPROUT_SOURCE_DIR) + "/examples/" + plantExamples.at(example) + ".txt";
    std::string text;
    std::string reason;
    if (!loadProgramText(path.c_str(), text, reason)) {
        throw std::runtime_error(path + ": " + reason);
    }
    for (int generation = 0; generation < generations; ++generation) {
        text = rewriteBranch(text, 0);
    }
    return text;
}

void describePlant(benchmark::State& state, const std::string& text) {
    state.SetLabel(plantExamples.at(static_cast<std::size_t>(state.range(0))) + " grown " +
                   std::to_string(state.range(1)));
    state.counters["symbols"] = static_cast<double>(text.size());
}

// A whole frame of the viewer with the pointer on the plant's trunk.
void plantFrame(benchmark::State& state) {
    dummyViewer viewer(
        grownExample(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(1))),
        255, 400);
    viewer.run(state);
    describePlant(state, viewer.line);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A click on the first symbol of the string: one generation of the whole plant.
void plantClick(benchmark::State& state) {
    const std::string line =
        grownExample(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        std::string grown = rewriteBranch(line, 0);
        benchmark::DoNotOptimize(grown.data());
    }
    describePlant(state, line);
}

void plantSizes(benchmark::internal::Benchmark* bench) {
    for (const int generations : {5, 6, 7, 8}) {
        bench->Args({0, generations});
    }
    for (const int generations : {4, 5, 6, 7}) {
        bench->Args({1, generations});
    }
    for (const int generations : {6, 8, 10}) {
        bench->Args({2, generations});
    }
}
BENCHMARK(plantFrame)->Apply(plantSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(plantClick)->Apply(plantSizes)->Unit(benchmark::kMillisecond);

} // namespace

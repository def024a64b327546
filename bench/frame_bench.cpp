// Cost of one frame of the viewer: show, clear, drain the events, draw the
// pointer circle, run the drawing pass; first over an empty text, then over
// bundled plants grown large, with the cost of a click on them and of a click
// to the picture that it gives. The frames step over the branches off the
// window; turtle_bench measures the pass beside the uncut walk.
// Runs on SDL's dummy video driver, so no display is needed.
#include "app/frame.h"
#include "bench/support/bench_surface.h"
#include "bench/support/dummy_window.h"
#include "bench/support/grown_example.h"
#include "grammar/grammar.h"
#include "viewer/viewer.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// The clear touches every pixel; the pointer circle of radius 5 writes 32.
constexpr std::int64_t pixelsPerFrame = std::int64_t{benchSide} * benchSide + 32;

// The objects that main builds over the window, and its locals.
class dummyViewer {
  public:
    dummyViewer(std::string text, int pointerX, int pointerY)
        : line(std::move(text)), mouseX(pointerX), mouseY(pointerY) {}

    // One turn of the frame loop, as many times as the benchmark asks, after
    // one that makes what the text's first frame makes once.
    void run(benchmark::State& state) {
        runFrame(locals);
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
    dummyViewer viewer("", benchSide / 2, benchSide / 2);
    viewer.run(state);
    reportPer(state, "per_pixel", pixelsPerFrame);
}
BENCHMARK(emptyFrame)->Unit(benchmark::kMicrosecond);

const std::vector<std::string> plantExamples = {"fractal-plant", "bush", "flowering-tree",
                                                "shrinking-tree", "weed"};

std::string grownPlant(benchmark::State& state) {
    return grownExample(plantExamples.at(static_cast<std::size_t>(state.range(0))),
                        static_cast<int>(state.range(1)));
}

void describePlant(benchmark::State& state, const std::string& text) {
    state.SetLabel(plantExamples.at(static_cast<std::size_t>(state.range(0))) + " grown " +
                   std::to_string(state.range(1)));
    state.counters["symbols"] = static_cast<double>(text.size());
}

// A whole frame of the viewer with the pointer on the plant's trunk.
void plantFrame(benchmark::State& state) {
    dummyViewer viewer(grownPlant(state), 255, 400);
    viewer.run(state);
    describePlant(state, viewer.line);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A click on the first symbol of the string: one generation of the whole plant.
void plantClick(benchmark::State& state) {
    const std::string line = grownPlant(state);
    for (auto _ : state) {
        std::string grown = rewriteBranch(line, 0);
        benchmark::DoNotOptimize(grown.data());
    }
    describePlant(state, line);
}

// A button press under the pointer on the trunk, handled by the next frame:
// the rewrite at the selection, the new text's branch facts and its first
// picture, as a user waits for them.
void plantClickToFrame(benchmark::State& state) {
    const std::string grown = grownPlant(state);
    dummyViewer viewer(grown, 255, 400);
    runFrame(viewer.locals);
    const std::size_t selection = viewer.selection;
    for (auto _ : state) {
        state.PauseTiming();
        viewer.line = grown;
        viewer.selection = selection;
        // Each press gives the same text: without this the facts would stay.
        viewer.locals.facts = branchFactsCache();
        SDL_Event press{};
        press.type = SDL_MOUSEBUTTONDOWN;
        SDL_PushEvent(&press);
        state.ResumeTiming();
        runFrame(viewer.locals);
        benchmark::ClobberMemory();
    }
    describePlant(state, grown);
    state.counters["grown_symbols"] = static_cast<double>(viewer.line.size());
}

void plantSizes(benchmark::internal::Benchmark* bench) {
    for (const int generations : {5, 6, 7, 8, 9, 10}) {
        bench->Args({0, generations});
    }
    for (const int generations : {4, 5, 6, 7}) {
        bench->Args({1, generations});
    }
    for (const int generations : {6, 8, 10}) {
        bench->Args({2, generations});
    }
    for (const int generations : {16, 20}) {
        bench->Args({3, generations});
    }
    for (const int generations : {5, 7}) {
        bench->Args({4, generations});
    }
}
BENCHMARK(plantFrame)->Apply(plantSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(plantClick)->Apply(plantSizes)->Unit(benchmark::kMillisecond);

void clickSizes(benchmark::internal::Benchmark* bench) {
    bench->Args({0, 8});
    bench->Args({0, 9});
    bench->Args({1, 6});
    bench->Args({3, 20});
}
BENCHMARK(plantClickToFrame)->Apply(clickSizes)->Unit(benchmark::kMillisecond);

} // namespace

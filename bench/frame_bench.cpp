// Cost of one frame of the viewer with nothing to draw: show, clear, drain
// the events, draw the pointer circle, run the drawing pass over an empty text.
// Runs on SDL's dummy video driver, so no display is needed.
#include "app/frame.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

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

void emptyFrame(benchmark::State& state) {
    dummyWindow window;
    sdlPutPixel plot(window.screen);
    sdlGetPixel get(window.screen);
    circleDrawer cercle(&plot, window.screen->w, window.screen->h);
    lineDrawer ligne(&plot, window.screen->w, window.screen->h);
    fillPainter paint(&plot, &get, window.screen->w, window.screen->h);
    std::string line;
    int quit = 0;
    int mouseX = side / 2;
    int mouseY = side / 2;
    std::size_t selection = 0;
    const frameLocals locals{window.screen, line,   quit,  mouseX, mouseY,
                             selection,     cercle, ligne, paint};
    for (auto _ : state) {
        runFrame(locals);
        benchmark::ClobberMemory();
    }
    // Shown as seconds per pixel written ("1.5n" is 1.5 ns).
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(pixelsPerFrame) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(emptyFrame)->Unit(benchmark::kMicrosecond);

} // namespace

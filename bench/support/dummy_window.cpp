/*
 * Starts SDL on drivers that need no display or sound device, opens the benchmark-sized 8-bit
 * screen and shuts SDL down at the end.
 */
#include "bench/support/dummy_window.h"

#include "bench/support/bench_surface.h"

#include <cstdlib>
#include <stdexcept>

dummyWindow::dummyWindow() {
    // SDL_Init reads these variables, so they must be set before it.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_EVERYTHING) != 0) {
        throw std::runtime_error(SDL_GetError());
    }
    screen = SDL_SetVideoMode(benchSide, benchSide, 8, SDL_SWSURFACE);
    if (screen == nullptr) {
        SDL_Quit();
        throw std::runtime_error(SDL_GetError());
    }
}

dummyWindow::~dummyWindow() {
    SDL_Quit();
}

/*
 * Owns the in-memory surface the benchmarks draw on, created zeroed and freed with the object, and
 * turns a benchmark's work into time per unit.
 */
#include "bench/support/bench_surface.h"

#include <cstring>
#include <stdexcept>

benchSurface::benchSurface()
    : sdl(SDL_CreateRGBSurface(SDL_SWSURFACE, benchSide, benchSide, 8, 0, 0, 0, 0)) {
    if (sdl == nullptr) {
        throw std::runtime_error(SDL_GetError());
    }
    clear();
}

benchSurface::~benchSurface() {
    SDL_FreeSurface(sdl);
}

void benchSurface::clear() {
    std::memset(sdl->pixels, 0, static_cast<std::size_t>(sdl->pitch) * benchSide);
}

void reportPer(benchmark::State& state, const char* counter, std::int64_t unitsPerIteration) {
    // An inverted rate is elapsed time over total units: 1000 iterations of 262144 pixels in 0.262
    // s show about 1 ns.
    state.counters[counter] = benchmark::Counter(
        static_cast<double>(unitsPerIteration) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

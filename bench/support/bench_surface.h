// A window-sized 8-bit surface in memory for the benchmarks, and the
// counters they report. Needs no display and no SDL_Init; the constructor
// throws std::runtime_error when SDL cannot make the surface.
#pragma once

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>

constexpr int benchSide = 512;

class benchSurface {
  public:
    benchSurface();
    ~benchSurface();
    benchSurface(const benchSurface&) = delete;
    benchSurface& operator=(const benchSurface&) = delete;

    void clear();

    SDL_Surface* sdl;
};

// Shown as seconds per unit ("1.5n" is 1.5 ns per pixel).
void reportPer(benchmark::State& state, const char* counter, std::int64_t unitsPerIteration);

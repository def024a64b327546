// The floor of a pixel-bound benchmark: the writes that reached a surface,
// recorded once and replayed as plain stores.
//
//     pixelRecorder recorder(scratch.sdl);
//     drawSomething(&recorder);             // draws onto scratch as well
//     recorder.replay(screen.sdl);          // the same bytes, stored directly
//
// Only writes that land on the surface are kept: those are the stores that
// happen. The replay surface must have the recording surface's size.
#pragma once

#include "raster/raster.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <vector>

class pixelRecorder : public ploter {
  public:
    explicit pixelRecorder(SDL_Surface* surface);
    // Writes through, so that fills read what was drawn before them.
    void putPixel(int x, int y, std::uint8_t colour) override;

    void replay(SDL_Surface* surface) const;
    std::int64_t count() const { return static_cast<std::int64_t>(stores.size()); }

  private:
    SDL_Surface* surface;
    sdlPutPixel inner;
    // The byte offset in the low 24 bits, the colour above: four bytes a
    // write keeps a plant of tens of millions of writes in memory.
    std::vector<std::uint32_t> stores;
};

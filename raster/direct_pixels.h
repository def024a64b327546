// The bytes under the surface's own pixel objects, for the shapes that store
// and load them directly. A shape asks once, when it is built; the answer is
// null for every other `ploter` or `getter`, derived classes included, which
// then see every call.
#pragma once

#include "raster/clip_range.h"
#include "raster/raster.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>

struct directPixels {
    static const sdlPutPixel* of(ploter* plot);
    static const sdlGetPixel* of(getter* get);
    static SDL_Surface* surface(const sdlPutPixel* plot) { return plot->surface; }
    static SDL_Surface* surface(const sdlGetPixel* get) { return get->surface; }
};

// One surface's bytes, addressed as the pixel objects address them: rows by
// pitch, columns by bytes per pixel.
struct surfaceBytes {
    explicit surfaceBytes(const SDL_Surface* surface)
        : pixels(static_cast<std::uint8_t*>(surface->pixels)), pitch(surface->pitch),
          bytesPerPixel(surface->format->BytesPerPixel), width(surface->w), height(surface->h) {}

    std::uint8_t* at(std::int64_t x, std::int64_t y) const {
        return pixels + static_cast<std::ptrdiff_t>(y) * pitch +
               static_cast<std::ptrdiff_t>(x) * bytesPerPixel;
    }
    clipRect rect() const { return surfaceRect(width, height); }

    std::uint8_t* pixels;
    std::ptrdiff_t pitch;
    std::ptrdiff_t bytesPerPixel;
    int width;
    int height;
};

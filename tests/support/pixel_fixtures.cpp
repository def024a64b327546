/*
 * Puts an 8-bit SDL surface over a byte vector, so tests can look at the pixels directly or
 * through SDL. Under Emscripten the surface record is filled in by hand; elsewhere SDL creates it.
 */
#include "tests/support/pixel_fixtures.h"

#include <algorithm>
#include <stdexcept>

#ifdef __EMSCRIPTEN__
memorySurface::memorySurface(int width, int height, int pitch)
    : bytes(static_cast<std::size_t>(pitch) * height, 0), width(width), height(height),
      pitch(pitch), sdl(&record) {
    format.BitsPerPixel = 8;
    format.BytesPerPixel = 1;
    record.format = &format;
    record.w = width;
    record.h = height;
    record.pitch = pitch;
    record.pixels = bytes.data();
}

memorySurface::~memorySurface() = default;
#else
// SDL uses the buffer in place without copying it, so `bytes` must not be resized while the
// surface lives.
memorySurface::memorySurface(int width, int height, int pitch)
    : bytes(static_cast<std::size_t>(pitch) * height, 0), width(width), height(height),
      pitch(pitch),
      sdl(SDL_CreateRGBSurfaceFrom(bytes.data(), width, height, 8, pitch, 0, 0, 0, 0)) {
    if (sdl == nullptr) {
        throw std::runtime_error(SDL_GetError());
    }
}

memorySurface::~memorySurface() {
    // Frees only SDL's record; the pixels belong to the vector.
    SDL_FreeSurface(sdl);
}
#endif

int memorySurface::countOf(std::uint8_t colour) const {
    int count = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Visits only visible pixels, whereas clear() fills the row padding too.
            count += at(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

void memorySurface::clear(std::uint8_t colour) {
    std::fill(bytes.begin(), bytes.end(), colour);
}

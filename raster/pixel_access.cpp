/*
 * Reads and writes single bytes of an SDL surface, and decides when a ploter or getter may be
 * bypassed. Both pixel methods run the same bounds test before they form an address, because the
 * address helper checks nothing itself. The two lookups compare dynamic types and hand back the
 * concrete object, or null when the type is not exact.
 */
#include "raster/direct_pixels.h"
#include "raster/raster.h"

#include <SDL/SDL.h>

#include <typeinfo>

void ploter::putPixel(int, int, std::uint8_t) {}

std::uint8_t getter::getPixel(int, int) {
    return 0;
}

namespace {

bool onSurface(const SDL_Surface* surface, int x, int y) {
    return x >= 0 && x < surface->w && y >= 0 && y < surface->h;
}

std::uint8_t* pixelAddress(const SDL_Surface* surface, int x, int y) {
    // Rows are stepped by pitch: padding bytes after a row are never touched.
    return static_cast<std::uint8_t*>(surface->pixels) +
           static_cast<std::ptrdiff_t>(y) * surface->pitch +
           static_cast<std::ptrdiff_t>(x) * surface->format->BytesPerPixel;
}

} // namespace

sdlPutPixel::sdlPutPixel(SDL_Surface* surface) : ploter(), surface(surface) {}

void sdlPutPixel::putPixel(int x, int y, std::uint8_t colour) {
    if (!onSurface(surface, x, y)) {
        return;
    }
    *pixelAddress(surface, x, y) = colour;
}

sdlGetPixel::sdlGetPixel(SDL_Surface* surface) : getter(), surface(surface) {}

std::uint8_t sdlGetPixel::getPixel(int x, int y) {
    if (!onSurface(surface, x, y)) {
        return 0;
    }
    return *pixelAddress(surface, x, y);
}

// Asked once per shape object, never per pixel.
const sdlPutPixel* directPixels::of(ploter* plot) {
    // typeid of a dereferenced null pointer throws std::bad_typeid, so the null test comes first.
    // A dynamic_cast would also accept derived classes, whose overrides would then be skipped.
    if (plot == nullptr || typeid(*plot) != typeid(sdlPutPixel)) {
        return nullptr;
    }
    return static_cast<const sdlPutPixel*>(plot);
}

const sdlGetPixel* directPixels::of(getter* get) {
    if (get == nullptr || typeid(*get) != typeid(sdlGetPixel)) {
        return nullptr;
    }
    return static_cast<const sdlGetPixel*>(get);
}

/*
 * Forwards pixel writes to a surface while logging the ones inside it, for replay in their
 * original order.
 */
#include "bench/support/pixel_recorder.h"

#include <stdexcept>

pixelRecorder::pixelRecorder(SDL_Surface* surface) : surface(surface), inner(surface) {
    // Offsets must fit in 24 bits, or they would run into the colour.
    if (static_cast<std::int64_t>(surface->pitch) * surface->h >= (1 << 24)) {
        throw std::runtime_error("surface too large to record");
    }
}

void pixelRecorder::putPixel(int x, int y, std::uint8_t colour) {
    if (x >= 0 && x < surface->w && y >= 0 && y < surface->h) {
        // With pitch 512, colour 255 at (3, 2) has offset 1027 and packs to 0xFF000403.
        stores.push_back(static_cast<std::uint32_t>(y * surface->pitch + x) | std::uint32_t{colour}
                                                                                  << 24);
    }
    inner.putPixel(x, y, colour);
}

void pixelRecorder::replay(SDL_Surface* target) const {
    auto* const bytes = static_cast<std::uint8_t*>(target->pixels);
    for (const std::uint32_t store : stores) {
        bytes[store & 0xFFFFFF] = static_cast<std::uint8_t>(store >> 24);
    }
}

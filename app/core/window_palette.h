// The colours that SDL 1.2's 8-bit video mode shows when no palette is set.
#pragma once

#include <cstdint>

struct paletteColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// The default palette is a 3-3-2 cube: three bits of red, three of green and
// two of blue, each spread over the full byte.
paletteColour windowPaletteColour(std::uint8_t index);

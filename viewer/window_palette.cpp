#include "viewer/viewer.h"

namespace {

// Repeats the top bits of a channel down the byte, so the largest value of
// the field becomes 255.
std::uint8_t spreadThreeBits(unsigned top) {
    return static_cast<std::uint8_t>(top | top >> 3 | top >> 6);
}

std::uint8_t spreadTwoBits(unsigned low) {
    low |= low << 2;
    return static_cast<std::uint8_t>(low | low << 4);
}

} // namespace

paletteColour windowPaletteColour(std::uint8_t index) {
    return {spreadThreeBits(index & 0xE0u), spreadThreeBits((index << 3) & 0xE0u),
            spreadTwoBits(index & 3u)};
}

/*
 * Counts and compares pictures of palette indices, and turns an index into the colour it stands
 * for. The comparison settles the sizes first, so that one pair of coordinates is valid in both
 * pictures.
 */
#include "tests/support/palette_picture.h"

#include <algorithm>
#include <sstream>

int palettePicture::countOf(std::uint8_t colour) const {
    return static_cast<int>(std::count(index.begin(), index.end(), colour));
}

std::string pictureDifferences(const palettePicture& actual, const palettePicture& expected) {
    std::ostringstream report;
    if (actual.width != expected.width || actual.height != expected.height) {
        report << "size " << actual.width << "x" << actual.height << ", expected " << expected.width
               << "x" << expected.height;
        return report.str();
    }
    int differing = 0;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            if (actual.at(x, y) == expected.at(x, y)) {
                continue;
            }
            // Only the first ten differences are spelt out, but all are counted, so the closing
            // total stays right.
            if (++differing <= 10) {
                report << "(" << x << ", " << y << ") is " << int{actual.at(x, y)} << ", expected "
                       << int{expected.at(x, y)} << "; ";
            }
        }
    }
    report << differing << " pixels differ";
    return report.str();
}

// Each channel's few bits are repeated downwards to fill a byte, so that the highest value reaches
// 255. Index 0x49 has red 2, green 2 and blue 1, which become 73, 73 and 85.
rgbColour defaultPaletteColour(std::uint8_t index) {
    int red = index & 0xE0;
    red |= red >> 3 | red >> 6;
    int green = (index << 3) & 0xE0;
    green |= green >> 3 | green >> 6;
    int blue = index & 3;
    blue |= blue << 2;
    blue |= blue << 4;
    return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
            static_cast<std::uint8_t>(blue)};
}

// A picture as the viewer's 8-bit surface holds it: one palette index a pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct palettePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> index; // row by row, no padding

    std::uint8_t at(int x, int y) const {
        return index[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
    }
    int countOf(std::uint8_t colour) const;
    bool operator==(const palettePicture& other) const {
        return width == other.width && height == other.height && index == other.index;
    }
    bool operator!=(const palettePicture& other) const { return !(*this == other); }
};

// A short account of where two pictures differ, for failure messages.
std::string pictureDifferences(const palettePicture& actual, const palettePicture& expected);

// The colour SDL's 8-bit video mode shows for a palette index when no palette
// is set: a 3-3-2 cube of red, green and blue.
struct rgbColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};
rgbColour defaultPaletteColour(std::uint8_t index);

// Reading the indexed PNGs that sprout-render writes, with libpng.
#pragma once

#include "tests/support/palette_picture.h"

#include <string>
#include <vector>

struct indexedPng {
    int bitDepth = 0;
    int colourType = 0;
    std::vector<rgbColour> palette;
    palettePicture picture; // the raw palette indices
};

// Throws std::runtime_error when the file is not a readable PNG or not an
// indexed one.
indexedPng readIndexedPng(const std::string& path);

// Every pixel enlarged to a `scale` x `scale` block.
palettePicture enlargePicture(const palettePicture& picture, int scale);

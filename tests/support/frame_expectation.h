// What one frame of the viewer should draw, worked out without any window: a
// cleared 512 x 512 surface, the pointer circle, then the drawing pass.
#pragma once

#include "tests/support/palette_picture.h"

#include <cstddef>
#include <string_view>

struct expectedFrame {
    palettePicture picture;
    std::size_t selection;
};

expectedFrame renderFrame(std::string_view text, int mouseX, int mouseY);

struct pixelPoint {
    int x;
    int y;
};

// The end point of the last segment that a pass over `text` draws (the last
// pixel its line drawer writes), or nothing when it draws no segment.
bool lastSegmentEnd(std::string_view text, pixelPoint& end);

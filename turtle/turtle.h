// The drawing turtle and the pass that draws a program text with it.
#pragma once

#include "raster/raster.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// One state of the turtle; `previous` links the states of one pass into the
// stack of a bracketed L-system.
class turtleState {
  public:
    turtleState();
    explicit turtleState(turtleState* below);

    turtleState* getPrevious() const { return previous; }

    // One step of `length` along `angle`; each coordinate is truncated toward
    // zero, so fractions are lost at every step.
    void forward();

    turtleState* previous;
    int x;
    int y;
    std::uint8_t colour;
    float length;
    float angle;
    float angleStep;
    float lengthStep;
};

// Draws the whole text from the bottom middle of a 512 x 512 surface, the
// segment that ends under the pointer in the highlight colour, and returns that
// segment's character index (0 when nothing is selected).
std::size_t drawingPass(std::string_view text, int mouseX, int mouseY, circleDrawer& cercle,
                        lineDrawer& ligne, fillPainter& paint);

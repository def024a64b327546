/*
 * Draws one circle of radius 5 onto a memory surface and counts its pixels.
 */
#include "tests/support/pixel_fixtures.h"

#include <gtest/gtest.h>

TEST(RasterSmoke, PointerCircleHasTwentyEightPixels) {
    memorySurface screen;
    sdlPutPixel plot(screen.surface());
    circleDrawer cercle(&plot);
    cercle.draw(100, 100, 3, 5);
    EXPECT_EQ(screen.countOf(3), 28);
}

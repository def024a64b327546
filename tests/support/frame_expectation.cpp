/*
 * Runs the real circle, line and fill code on a fresh surface in memory, so that a test knows what
 * the viewer should show. One function keeps the pixels; the other sends the line drawer's output
 * to a recorder and keeps only its last write.
 */
#include "tests/support/frame_expectation.h"

#include "raster/raster.h"
#include "tests/support/pixel_fixtures.h"
#include "turtle/turtle.h"

expectedFrame renderFrame(std::string_view text, int mouseX, int mouseY) {
    memorySurface screen;
    sdlPutPixel plot(screen.surface());
    sdlGetPixel get(screen.surface());
    circleDrawer cercle(&plot);
    lineDrawer ligne(&plot);
    fillPainter paint(&plot, &get, screen.width, screen.height);
    // Drawn before the pass, so later drawing lies over it.
    cercle.draw(mouseX, mouseY, 3, 5);
    std::size_t selection = drawingPass(text, mouseX, mouseY, cercle, ligne, paint);
    return {{screen.width, screen.height, screen.bytes}, selection};
}

bool lastSegmentEnd(std::string_view text, pixelPoint& end) {
    memorySurface screen;
    sdlPutPixel plot(screen.surface());
    sdlGetPixel get(screen.surface());
    recordingPloter segments;
    circleDrawer cercle(&plot);
    lineDrawer ligne(&segments);
    fillPainter paint(&plot, &get, screen.width, screen.height);
    // A pointer far off the surface highlights nothing.
    drawingPass(text, -1000, -1000, cercle, ligne, paint);
    // With no segment, `end` keeps the value the caller gave it.
    if (segments.writes.empty()) {
        return false;
    }
    end = {segments.writes.back().x, segments.writes.back().y};
    return true;
}

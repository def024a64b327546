// The pixel and shape objects that the viewer draws with, built over one
// 8-bit surface in the order main builds its own. The shapes point at the
// pixel objects beside them, so the whole stays where it was built.
#pragma once

#include "raster/raster.h"

#include <SDL/SDL.h>

struct viewerObjects {
    explicit viewerObjects(SDL_Surface* screen);
    viewerObjects(const viewerObjects&) = delete;
    viewerObjects& operator=(const viewerObjects&) = delete;

    sdlPutPixel plot;
    sdlGetPixel get;
    circleDrawer cercle;
    lineDrawer ligne;
    fillPainter paint;
};

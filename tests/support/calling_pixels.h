// The surface's own pixel objects behind a derived class, which the shapes do
// not take for their own: over these they make every call, so a test can set
// the direct stores against the calls they stand for. Header only, for the
// fuzz targets too.
#pragma once

#include "raster/raster.h"

#include <cstdint>

class callingPutPixel : public sdlPutPixel {
  public:
    using sdlPutPixel::sdlPutPixel;
    void putPixel(int x, int y, std::uint8_t colour) override {
        sdlPutPixel::putPixel(x, y, colour);
    }
};

class callingGetPixel : public sdlGetPixel {
  public:
    using sdlGetPixel::sdlGetPixel;
    std::uint8_t getPixel(int x, int y) override { return sdlGetPixel::getPixel(x, y); }
};

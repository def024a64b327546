// Pixels of an 8-bit surface and the shapes drawn with them.
//
//     sdlPutPixel plot(screen);
//     sdlGetPixel get(screen);
//     circleDrawer cercle(&plot, screen->w, screen->h);
//     lineDrawer ligne(&plot, screen->w, screen->h);
//     fillPainter paint(&plot, &get, screen->w, screen->h);
//
// Everything that draws reaches the surface one pixel at a time through
// `ploter` and `getter`; the shape objects hold non-owning pointers to them.
// A shape object built over the surface's own sdlPutPixel and sdlGetPixel
// (exactly those classes, not classes derived from them) stores and loads the
// surface's bytes itself, which leaves the same picture; over any other
// `ploter` or `getter` every call is made, in the same order. So build the
// pixel objects before the shapes that point at them.
//
// Nothing fails or reports: writes off the surface are dropped, reads there
// give 0, a radius of 0 or less and a segment with a negative end draw
// nothing.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Surface;

// Writes one pixel; the base writer ignores every write.
class ploter {
  public:
    virtual void putPixel(int x, int y, std::uint8_t colour);
};

// Reads one pixel; the base reader sees colour 0 everywhere.
class getter {
  public:
    virtual std::uint8_t getPixel(int x, int y);
};

// Writes palette indices straight into an 8-bit software surface; writes off
// the surface are dropped.
class sdlPutPixel : public ploter {
  public:
    explicit sdlPutPixel(SDL_Surface* surface);
    void putPixel(int x, int y, std::uint8_t colour) override;

  private:
    friend struct directPixels;
    SDL_Surface* surface;
};

// Reads palette indices from an 8-bit surface; off the surface reads as 0.
class sdlGetPixel : public getter {
  public:
    explicit sdlGetPixel(SDL_Surface* surface);
    std::uint8_t getPixel(int x, int y) override;

  private:
    friend struct directPixels;
    SDL_Surface* surface;
};

// The half-open rectangle [left, right) x [top, bottom) to which a shape
// keeps its writes; 64-bit so that it can span the whole int range.
struct clipRect {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

// Circle outline by the integer midpoint method: eight writes per step.
// Given the surface's size, it writes only the points on it, in the same
// order, and jumps over steps that have none, so a huge circle costs what its
// part on the surface costs. Without a size, it writes every point whose
// coordinates are ints.
class circleDrawer {
  public:
    explicit circleDrawer(ploter* plot);
    circleDrawer(ploter* plot, int width, int height);
    void draw(int centreX, int centreY, std::uint8_t colour, int radius);
    // Where the writes may land: the surface, or every int point.
    const clipRect& clipping() const { return clip; }

  private:
    ploter* plot;
    clipRect clip;
    // The same object as `plot` when that is exactly an sdlPutPixel.
    const sdlPutPixel* direct;
};

// Segment by Bresenham's method; at a tie the minor axis steps only while the
// major coordinate increases, so A to B covers the same pixels as B to A.
// Given the surface's size, it writes only the points on it, in the same
// order, starting where the segment enters the surface.
class lineDrawer {
  public:
    explicit lineDrawer(ploter* plot);
    lineDrawer(ploter* plot, int width, int height);
    void draw(int x1, int y1, int x2, int y2, std::uint8_t colour);
    const clipRect& clipping() const { return clip; }

  private:
    ploter* plot;
    clipRect clip;
    const sdlPutPixel* direct;
};

// 4-connected flood fill in depth-first order (north, east, south, west),
// kept on the surface of the given size and run without recursion.
class fillPainter {
  public:
    fillPainter(ploter* plot, getter* get, int width, int height);
    void fill(int x, int y, std::uint8_t fillColour, std::uint8_t targetColour);
    // A fill starts only inside this and stays inside it.
    clipRect clipping() const { return {0, 0, width, height}; }

  private:
    void startGeneration();
    void clearInterior();

    ploter* plot;
    getter* get;
    // Set when `plot` and `get` are exactly the surface's sdlPutPixel and
    // sdlGetPixel over one surface.
    const sdlPutPixel* directPlot;
    const sdlGetPixel* directGet;
    int width;
    int height;
    // Scratch reused from fill to fill, so the steady state allocates nothing.
    // One byte per pixel, framed by a border, says whether the current fill
    // already knows the pixel; a stamp per fill saves clearing it every time.
    std::vector<std::uint8_t> known;
    std::uint8_t generation = 0;
    // The depth-first stack, one byte per level, as deep as the surface is big.
    std::vector<std::uint8_t> levels;
};

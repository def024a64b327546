// Test doubles for the pixel interfaces and an 8-bit surface in memory.
#pragma once

#include "raster/raster.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <ostream>
#include <vector>

struct pixelRead {
    int x;
    int y;
    bool operator==(const pixelRead& other) const { return x == other.x && y == other.y; }
};

struct pixelWrite {
    int x;
    int y;
    std::uint8_t colour;
    bool operator==(const pixelWrite& other) const {
        return x == other.x && y == other.y && colour == other.colour;
    }
};

// Readable failure messages for the tables of points.
inline void PrintTo(const pixelRead& point, std::ostream* out) {
    *out << '(' << point.x << ", " << point.y << ')';
}
inline void PrintTo(const pixelWrite& write, std::ostream* out) {
    *out << '(' << write.x << ", " << write.y << ": " << int{write.colour} << ')';
}

// Remembers every putPixel call, in order, and writes nothing.
class recordingPloter : public ploter {
  public:
    void putPixel(int x, int y, std::uint8_t colour) override { writes.push_back({x, y, colour}); }
    std::vector<pixelWrite> writes;
};

// An 8-bit SDL surface over a buffer of its own; the pitch may exceed the
// width so that row padding can be watched.
class memorySurface {
  public:
    memorySurface(int width, int height, int pitch);
    memorySurface(int width = 512, int height = 512) : memorySurface(width, height, width) {}
    ~memorySurface();
    memorySurface(const memorySurface&) = delete;
    memorySurface& operator=(const memorySurface&) = delete;

    SDL_Surface* surface() const { return sdl; }
    std::uint8_t at(int x, int y) const { return bytes[static_cast<std::size_t>(y) * pitch + x]; }
    int countOf(std::uint8_t colour) const;
    void clear(std::uint8_t colour = 0);

    std::vector<std::uint8_t> bytes;
    int width;
    int height;
    int pitch;

  private:
#ifdef __EMSCRIPTEN__
    // emscripten's SDL makes surfaces only in a page: the record by hand.
    SDL_PixelFormat format{};
    SDL_Surface record{};
#endif
    SDL_Surface* sdl;
};

// Writes and reads a memory surface, recording the writes, like the viewer's
// own pixel objects would.
class recordingSurfacePloter : public ploter {
  public:
    explicit recordingSurfacePloter(SDL_Surface* surface) : inner(surface) {}
    void putPixel(int x, int y, std::uint8_t colour) override {
        writes.push_back({x, y, colour});
        inner.putPixel(x, y, colour);
    }
    std::vector<pixelWrite> writes;

  private:
    sdlPutPixel inner;
};

// Reads a memory surface like the viewer's own reader, recording the reads.
class recordingSurfaceGetter : public getter {
  public:
    explicit recordingSurfaceGetter(SDL_Surface* surface) : inner(surface) {}
    std::uint8_t getPixel(int x, int y) override {
        reads.push_back({x, y});
        return inner.getPixel(x, y);
    }
    std::vector<pixelRead> reads;

  private:
    sdlGetPixel inner;
};

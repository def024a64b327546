// One frame's picture drawn without a window: the same objects and the same
// steps as the viewer, onto an 8-bit surface in memory.
//
//   offscreenFrame frame;                       // may throw std::bad_alloc
//   std::size_t selection = frame.drawWithPointer(text, x, y);
//   std::uint8_t index = frame.at(x, y);        // a palette index
//
// Needs no display and no SDL library: the surface is a record over a buffer
// of its own, as the pixel objects read it.
#pragma once

#include "app/core/viewer_objects.h"
#include "raster/raster.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// What every frame draws on the cleared surface: the pointer circle, then the
// program text on top of it. Returns the selection that the pass picks.
std::size_t drawFramePicture(std::string_view text, int mouseX, int mouseY, circleDrawer& cercle,
                             lineDrawer& ligne, fillPainter& paint);

// A window-sized 8-bit surface in memory with the viewer's pixel and shape
// objects over it.
class offscreenFrame {
  public:
    static constexpr int size = 512;

    offscreenFrame();
    offscreenFrame(const offscreenFrame&) = delete;
    offscreenFrame& operator=(const offscreenFrame&) = delete;

    // Clears, then draws the frame that the window shows with the pointer at
    // (mouseX, mouseY). Returns the selection.
    std::size_t drawWithPointer(std::string_view text, int mouseX, int mouseY);

    // Clears, then draws the program text alone: no pointer circle and no
    // segment in the highlight colour.
    void drawWithoutPointer(std::string_view text);

    const SDL_Surface* surface() const { return &screen; }
    // size * size palette indices, row after row.
    const std::uint8_t* pixels() const { return bytes.data(); }
    std::uint8_t at(int x, int y) const { return bytes[y * size + x]; }

  private:
    void clear();

    std::vector<std::uint8_t> bytes;
    SDL_PixelFormat format;
    SDL_Surface screen;
    viewerObjects objects;
};

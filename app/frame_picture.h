// One frame's picture drawn without a window: the same objects and the same
// steps as the viewer, onto an 8-bit surface in memory.
#pragma once

#include "app/viewer_objects.h"
#include "raster/raster.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

// What every frame draws on the cleared surface: the pointer circle, then the
// program text on top of it. Returns the selection that the pass picks.
std::size_t drawFramePicture(std::string_view text, int mouseX, int mouseY, circleDrawer& cercle,
                             lineDrawer& ligne, fillPainter& paint);

// A window-sized 8-bit surface in memory with the viewer's pixel and shape
// objects over it. Needs no display and no SDL_Init.
class offscreenFrame {
  public:
    static constexpr int size = 512;

    // Throws std::bad_alloc when the surface cannot be had.
    offscreenFrame();
    ~offscreenFrame();
    offscreenFrame(const offscreenFrame&) = delete;
    offscreenFrame& operator=(const offscreenFrame&) = delete;

    // Clears, then draws the frame that the window shows with the pointer at
    // (mouseX, mouseY). Returns the selection.
    std::size_t drawWithPointer(std::string_view text, int mouseX, int mouseY);

    // Clears, then draws the program text alone: no pointer circle and no
    // segment in the highlight colour.
    void drawWithoutPointer(std::string_view text);

    const SDL_Surface* surface() const { return screen; }
    std::uint8_t at(int x, int y) const;

  private:
    void clear();

    SDL_Surface* screen;
    viewerObjects objects;
};

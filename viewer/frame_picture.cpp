/*
 * Draws one frame of the viewer: a small circle at the pointer, then the program text over it,
 * either straight through or with a cache of branch facts. An offscreenFrame owns the pixel bytes
 * and lays an SDL surface over them, and its drawing objects work on that surface. Each of its
 * draws clears the bytes first, or the last picture would show through.
 */
#include "viewer/viewer.h"

#include "turtle/turtle.h"

#include <algorithm>

viewerObjects::viewerObjects(SDL_Surface* screen)
    : plot(screen), get(screen), cercle(&plot, screen->w, screen->h),
      ligne(&plot, screen->w, screen->h), paint(&plot, &get, screen->w, screen->h) {}

namespace {

constexpr std::uint8_t pointerColour = 3;
constexpr int pointerRadius = 5;
constexpr int farLeft = -1000;

SDL_PixelFormat eightBitFormat() {
    SDL_PixelFormat format{};
    format.BitsPerPixel = 8;
    format.BytesPerPixel = 1;
    return format;
}

// The surface borrows the vector's buffer and the format, so both must outlive it and the vector
// must not be resized. The pitch equals the width because a pixel is one byte and rows have no
// padding.
SDL_Surface surfaceOver(std::vector<std::uint8_t>& bytes, SDL_PixelFormat* format) {
    SDL_Surface surface{};
    surface.flags = SDL_SWSURFACE;
    surface.format = format;
    surface.w = offscreenFrame::size;
    surface.h = offscreenFrame::size;
    surface.pitch = offscreenFrame::size;
    surface.pixels = bytes.data();
    return surface;
}

} // namespace

std::size_t drawFramePicture(std::string_view text, int mouseX, int mouseY, circleDrawer& cercle,
                             lineDrawer& ligne, fillPainter& paint) {
    cercle.draw(mouseX, mouseY, pointerColour, pointerRadius);
    return drawingPass(text, mouseX, mouseY, cercle, ligne, paint);
}

std::size_t drawFramePicture(std::string_view text, branchFactsCache& facts, int mouseX, int mouseY,
                             circleDrawer& cercle, lineDrawer& ligne, fillPainter& paint) {
    cercle.draw(mouseX, mouseY, pointerColour, pointerRadius);
    return cachedDrawingPass(text, facts, mouseX, mouseY, cercle, ligne, paint);
}

// Members are built in their declared order: screen needs the buffer and the format, and objects
// need screen.
offscreenFrame::offscreenFrame()
    : bytes(static_cast<std::size_t>(size) * size), format(eightBitFormat()),
      screen(surfaceOver(bytes, &format)), objects(&screen) {}

void offscreenFrame::clear() {
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
}

std::size_t offscreenFrame::drawWithPointer(std::string_view text, int mouseX, int mouseY) {
    clear();
    return drawFramePicture(text, facts, mouseX, mouseY, objects.cercle, objects.ligne,
                            objects.paint);
}

void offscreenFrame::drawWithoutPointer(std::string_view text) {
    // A highlighted segment ends less than 5 pixels from the pointer on each
    // axis, so with the pointer this far left its end has a negative x, and a
    // segment with a negative coordinate is not drawn at all.
    clear();
    cachedDrawingPass(text, facts, farLeft, farLeft, objects.cercle, objects.ligne, objects.paint);
}

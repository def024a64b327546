#include "app/frame_picture.h"

#include "turtle/turtle.h"

#include <new>

namespace {

constexpr std::uint8_t pointerColour = 3;
constexpr int pointerRadius = 5;
constexpr int farLeft = -1000;

SDL_Surface* windowSizedSurface() {
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, offscreenFrame::size,
                                                offscreenFrame::size, 8, 0, 0, 0, 0);
    if (surface == nullptr) {
        throw std::bad_alloc();
    }
    return surface;
}

} // namespace

std::size_t drawFramePicture(std::string_view text, int mouseX, int mouseY, circleDrawer& cercle,
                             lineDrawer& ligne, fillPainter& paint) {
    cercle.draw(mouseX, mouseY, pointerColour, pointerRadius);
    return drawingPass(text, mouseX, mouseY, cercle, ligne, paint);
}

offscreenFrame::offscreenFrame() : screen(windowSizedSurface()), objects(screen) {}

offscreenFrame::~offscreenFrame() {
    SDL_FreeSurface(screen);
}

std::uint8_t offscreenFrame::at(int x, int y) const {
    return static_cast<const std::uint8_t*>(screen->pixels)[y * screen->pitch + x];
}

void offscreenFrame::clear() {
    SDL_FillRect(screen, nullptr, 0);
}

std::size_t offscreenFrame::drawWithPointer(std::string_view text, int mouseX, int mouseY) {
    clear();
    return drawFramePicture(text, mouseX, mouseY, objects.cercle, objects.ligne, objects.paint);
}

void offscreenFrame::drawWithoutPointer(std::string_view text) {
    // A highlighted segment ends less than 5 pixels from the pointer on each
    // axis, so with the pointer this far left its end has a negative x, and a
    // segment with a negative coordinate is not drawn at all.
    clear();
    drawingPass(text, farLeft, farLeft, objects.cercle, objects.ligne, objects.paint);
}

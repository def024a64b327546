#include "app/frame_picture.h"

#include "turtle/turtle.h"

#include <new>

namespace {

constexpr std::uint8_t pointerColour = 3;
constexpr int pointerRadius = 5;
constexpr std::uint8_t highlightColour = 48;

SDL_Surface* windowSizedSurface() {
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, offscreenFrame::size,
                                                offscreenFrame::size, 8, 0, 0, 0, 0);
    if (surface == nullptr) {
        throw std::bad_alloc();
    }
    return surface;
}

// Passes every write on and notes whether one was in the highlight colour:
// only a highlighted segment ever uses it.
class highlightWatch : public ploter {
  public:
    explicit highlightWatch(ploter* inner) : inner(inner) {}
    void putPixel(int x, int y, std::uint8_t colour) override {
        seen = seen || colour == highlightColour;
        inner->putPixel(x, y, colour);
    }
    bool seen = false;

  private:
    ploter* inner;
};

} // namespace

std::size_t drawFramePicture(std::string_view text, int mouseX, int mouseY, circleDrawer& cercle,
                             lineDrawer& ligne, fillPainter& paint) {
    cercle.draw(mouseX, mouseY, pointerColour, pointerRadius);
    return drawingPass(text, mouseX, mouseY, cercle, ligne, paint);
}

offscreenFrame::offscreenFrame()
    : screen(windowSizedSurface()), plot(screen), get(screen), cercle(&plot, screen->w, screen->h),
      ligne(&plot, screen->w, screen->h), paint(&plot, &get, screen->w, screen->h) {}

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
    return drawFramePicture(text, mouseX, mouseY, cercle, ligne, paint);
}

void offscreenFrame::drawWithoutPointer(std::string_view text) {
    // A segment is highlighted when its end lies in the 9 x 9 square around
    // the pointer, and ends can lie anywhere, off the window too. Pointer
    // spots 9 pixels apart have disjoint squares, so each end spoils at most
    // one of them and a spot that draws no highlight is always found.
    highlightWatch watch(&plot);
    lineDrawer watchedLigne(&watch);
    for (int spot = 0;; ++spot) {
        clear();
        watch.seen = false;
        drawingPass(text, -1000 - 9 * (spot % 100000), -1000 - 9 * (spot / 100000), cercle,
                    watchedLigne, paint);
        if (!watch.seen) {
            return;
        }
    }
}

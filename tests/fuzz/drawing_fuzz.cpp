// Arbitrary bytes drawn as a frame with a random pointer, then rewritten at the
// selection and drawn again. Besides crashes and undefined behaviour, the
// picture of the drawers that skip what lies off the surface and store the
// surface's bytes themselves must equal the picture of the drawers that walk
// every point and make every call.
#include "grammar/grammar.h"
#include "raster/raster.h"
#include "tests/fuzz/allocation_cap.h"
#include "tests/support/calling_pixels.h"
#include "viewer/viewer.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// Longer texts only repeat what shorter ones reach; the walking drawers of the
// comparison cost up to the length of every segment.
constexpr std::size_t longestText = 4096;
constexpr std::size_t longestRewritten = 1 << 16;

// The viewer's objects over a window-sized surface, with drawers that are not
// told the surface's size and that write through calls.
class walkingFrame {
  public:
    walkingFrame()
        : screen(SDL_CreateRGBSurface(SDL_SWSURFACE, offscreenFrame::size, offscreenFrame::size, 8,
                                      0, 0, 0, 0)),
          plot(screen), get(screen), cercle(&plot), ligne(&plot),
          paint(&plot, &get, screen->w, screen->h) {
        if (screen == nullptr) {
            std::abort();
        }
    }
    ~walkingFrame() { SDL_FreeSurface(screen); }
    walkingFrame(const walkingFrame&) = delete;
    walkingFrame& operator=(const walkingFrame&) = delete;

    std::size_t draw(const std::string& text, int mouseX, int mouseY) {
        SDL_FillRect(screen, nullptr, 0);
        return drawFramePicture(text, mouseX, mouseY, cercle, ligne, paint);
    }

    SDL_Surface* screen;

  private:
    callingPutPixel plot;
    callingGetPixel get;
    circleDrawer cercle;
    lineDrawer ligne;
    fillPainter paint;
};

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    for (int y = 0; y < a->h; ++y) {
        const auto* rowA = static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch;
        const auto* rowB = static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch;
        if (std::memcmp(rowA, rowB, static_cast<std::size_t>(a->w)) != 0) {
            return false;
        }
    }
    return true;
}

std::size_t drawBoth(offscreenFrame& skipping, walkingFrame& walking, const std::string& text,
                     int mouseX, int mouseY) {
    const std::size_t selection = skipping.drawWithPointer(text, mouseX, mouseY);
    if (walking.draw(text, mouseX, mouseY) != selection ||
        !samePixels(skipping.surface(), walking.screen)) {
        std::fprintf(stderr, "the skipping drawers drew another picture, pointer (%d, %d)\n",
                     mouseX, mouseY);
        std::abort();
    }
    return selection;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4 || size - 4 > longestText) {
        return 0;
    }
    // Motion events carry unsigned 16-bit coordinates.
    const int mouseX = data[0] | (data[1] << 8U);
    const int mouseY = data[2] | (data[3] << 8U);
    const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);
    offscreenFrame skipping;
    walkingFrame walking;
    const std::size_t selection = drawBoth(skipping, walking, text, mouseX, mouseY);
    if (selection == 0) {
        return 0;
    }
    std::string grown;
    try {
        // The viewer keeps its text when a rewrite cannot be had; so does this.
        const allocationCap cap(longestRewritten);
        grown = rewriteBranch(text, selection);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    drawBoth(skipping, walking, grown, mouseX, mouseY);
    return 0;
}

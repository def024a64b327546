/*
 * Starts SDL on its dummy drivers, then lets a test queue events, run frames and read back the
 * 8-bit surface. Each push helper fills in a zeroed event and hands it to one function, which
 * reports a refused event by throwing.
 */
#include "tests/support/headless_viewer.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace {

SDL_Surface* openDummyWindow() {
    // SDL reads these variables while it starts up, so they must be set before SDL_Init.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_EVERYTHING);
    SDL_Surface* screen = SDL_SetVideoMode(512, 512, 8, SDL_SWSURFACE);
    if (screen == nullptr) {
        // Copied before SDL_Quit, because SDL_GetError returns a pointer into SDL's own storage.
        std::string reason = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("no dummy video mode: " + reason);
    }
    return screen;
}

} // namespace

// Members are initialised in the order the class declares them: the screen before the objects that
// take it, and `locals` last, since it is built from the others.
headlessViewer::headlessViewer(std::string text)
    : line(std::move(text)), screen(openDummyWindow()),
      objects(screen), locals{screen,    line,           quit,          mouseX,       mouseY,
                              selection, objects.cercle, objects.ligne, objects.paint} {}

// The screen belongs to SDL, which releases it here; it is not freed separately.
headlessViewer::~headlessViewer() {
    SDL_Quit();
}

void headlessViewer::push(SDL_Event event) {
    if (SDL_PushEvent(&event) != 0) {
        throw std::runtime_error(std::string("SDL_PushEvent: ") + SDL_GetError());
    }
}

void headlessViewer::pushKey() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_SPACE;
    push(event);
}

void headlessViewer::pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    push(event);
}

void headlessViewer::pushMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    push(event);
}

void headlessViewer::pushButton(std::uint8_t button) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = button;
    event.button.state = SDL_PRESSED;
    push(event);
}

std::uint8_t headlessViewer::at(int x, int y) const {
    // The pitch is the length of a row in bytes, so with a pitch of 512 the pixel (3, 2) is byte 2
    // * 512 + 3 = 1027.
    return static_cast<const std::uint8_t*>(screen->pixels)[y * screen->pitch + x];
}

palettePicture headlessViewer::picture() const {
    palettePicture picture{screen->w, screen->h, {}};
    picture.index.reserve(static_cast<std::size_t>(screen->w) * screen->h);
    for (int y = 0; y < screen->h; ++y) {
        for (int x = 0; x < screen->w; ++x) {
            picture.index.push_back(at(x, y));
        }
    }
    return picture;
}

// The viewer's frame loop without a window: SDL's dummy video driver, the
// objects that main builds, and events pushed by hand. SDL is one per process,
// so only one headless viewer may exist at a time.
#pragma once

#include "app/frame.h"
#include "tests/support/palette_picture.h"
#include "viewer/viewer.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

class headlessViewer {
  public:
    explicit headlessViewer(std::string text = "");
    ~headlessViewer();
    headlessViewer(const headlessViewer&) = delete;
    headlessViewer& operator=(const headlessViewer&) = delete;

    void pushKey();
    void pushQuit();
    void pushMotion(int x, int y);
    void pushButton(std::uint8_t button = SDL_BUTTON_LEFT);
    void push(SDL_Event event);

    // One turn of the frame loop, exactly as main runs it.
    void frame() { runFrame(locals); }

    std::uint8_t at(int x, int y) const;
    // What the surface holds now: the picture the next frame will show.
    palettePicture picture() const;

    std::string line;
    int quit = 0;
    int mouseX = 0;
    int mouseY = 0;
    std::size_t selection = 0;
    SDL_Surface* screen;
    viewerObjects objects;
    frameLocals locals;
};

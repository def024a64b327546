// The viewer's window on SDL's dummy video driver, so that whole frames run
// without a display. Throws std::runtime_error when SDL cannot start; only one
// may live at a time (it owns SDL_Init and SDL_Quit).
#pragma once

#include <SDL/SDL.h>

class dummyWindow {
  public:
    dummyWindow();
    ~dummyWindow();
    dummyWindow(const dummyWindow&) = delete;
    dummyWindow& operator=(const dummyWindow&) = delete;

    SDL_Surface* screen;
};

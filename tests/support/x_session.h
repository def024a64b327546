// A real X display for one test: a private Xvfb server, one program window on
// it, the real pointer, buttons and keys, and captures of the window decoded to
// the viewer's palette indices. Sessions are independent: each picks a free
// display, so tests may run in parallel.
#pragma once

#include "tests/support/child_process.h"
#include "tests/support/palette_picture.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class xSession {
  public:
    // Starts the server (24-bit, 800 x 600) and parks the pointer in the
    // bottom-right corner, off the window that will open at the top left.
    xSession();
    ~xSession();
    xSession(const xSession&) = delete;
    xSession& operator=(const xSession&) = delete;

    const std::string& display() const { return displayName; }

    // Starts `argv` on this display (SDL_AUDIODRIVER=dummy), waits until its
    // window is mapped and gives it the input focus. Throws when no window
    // comes; the program's output is then in the message.
    void launch(const std::vector<std::string>& argv);
    unsigned long window() const { return windowId; }

    // Window-relative pointer motion, button clicks (1..5; 4 and 5 are wheel
    // steps), key presses by X keysym name, and a window manager's
    // WM_DELETE_WINDOW close request.
    void movePointer(int x, int y);
    void click(int button = 1);
    void pressKey(const std::string& keysym = "space");
    void requestClose();

    // One capture of the window; then the first of two identical captures in
    // a row; then stable captures until one equals `expected` (the last one
    // is returned either way, for the test to compare).
    palettePicture capture();
    palettePicture stablePicture();
    palettePicture awaitPicture(const palettePicture& expected,
                                std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Waits for the launched program to end: exit status and output.
    processResult finish(std::chrono::milliseconds timeout = std::chrono::seconds(5));

  private:
    processResult runTool(const std::vector<std::string>& argv);
    void findWindow(std::chrono::milliseconds timeout);

    std::unique_ptr<childProcess> server;
    std::string displayName;
    std::unique_ptr<childProcess> program;
    unsigned long windowId = 0;
};

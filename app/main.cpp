// sprout: an interactive viewer for bracketed L-systems.
#include "app/frame.h"
#include "app/surroundings.h"
#include "app/viewer_help.h"
#include "viewer/viewer.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The one argument, which may follow "--" so that any name is a file name;
// "--" alone names none.
const char* programPath(int argc, char** argv) {
    if (argc == 2) {
        // With two arguments in argv, "--" alone gives nullptr, so main prints the usage and
        // returns 1.
        return std::string_view(argv[1]) == "--" ? nullptr : argv[1];
    }
    // "sprout -- --help" opens a file named "--help": main asks viewerInformation only when argc
    // is 2.
    if (argc == 3 && std::string_view(argv[1]) == "--") {
        return argv[2];
    }
    return nullptr;
}

int printInformation(const char* information) {
    std::string reason;
    if (!writeWhole(STDOUT_FILENO, information, reason)) {
        std::cerr << "sprout: cannot write standard output: " << reason << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2) {
        if (const char* information = viewerInformation(argv[1])) {
            return printInformation(information);
        }
    }
    const char* path = programPath(argc, argv);
    if (path == nullptr) {
        std::cout << "invalid argument\n" << std::flush;
        std::cerr << "usage: sprout FILE\n";
        return 1;
    }
    // Must come before the file is opened: with descriptor 1 closed, the stream could take that
    // number and the echo would go to the program file.
    keepStandardDescriptorsTaken();
    std::ifstream test_file;
    std::string line;
    std::string buff;
    std::string reason;
    // The read runs only after a successful open, so `reason` comes from the step that failed.
    if (!openProgramFile(path, test_file, reason) ||
        !readProgramText(test_file, line, buff, reason)) {
        std::cerr << "sprout: cannot open " << path << ": " << reason << '\n';
        return 1;
    }
    // Has to precede the echo, whose write could otherwise end the run with SIGPIPE.
    ignoreUnreadEcho();
    // A lost echo is said at once; the window still opens, and the status
    // at the end tells.
    const bool echoed = echoProgramText(line);

    int quit = 0;
    int mouseX = 0;
    int mouseY = 0;
    std::size_t selection = 0;
    // The result is dropped because the null check on `screen` below catches a failed video start.
    startSdl();
    SDL_Surface* screen = SDL_SetVideoMode(512, 512, 8, SDL_SWSURFACE);
    if (screen == nullptr) {
        // The error text is read before SDL_Quit shuts the library down.
        std::cerr << "sprout: cannot open the window: " << SDL_GetError() << '\n';
        SDL_Quit();
        test_file.close();
        return 1;
    }
    sdlPutPixel plot(screen);
    sdlGetPixel get(screen);
    // The shapes keep pointers to `plot` and `get`, which therefore are declared first and outlive
    // them.
    circleDrawer cercle(&plot, screen->w, screen->h);
    lineDrawer ligne(&plot, screen->w, screen->h);
    fillPainter paint(&plot, &get, screen->w, screen->h);
    // Holds references, so a click handled in runFrame rewrites this `line` and a key press sets
    // this `quit`.
    const frameLocals locals{screen, line, quit, mouseX, mouseY, selection, cercle, ligne, paint};

    // The frame that handles the quit event still draws its picture, but no later flip shows it.
    while (quit == 0) {
        runFrame(locals);
    }

    // Frees the video surface too, so `screen` and the objects over it must not be used from here
    // on.
    SDL_Quit();
    test_file.close();
    return echoed ? 0 : 1;
}

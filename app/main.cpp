// sprout: an interactive viewer for bracketed L-systems.
#include "app/core/program_file.h"
#include "app/core/standard_output.h"
#include "app/frame.h"
#include "app/surroundings.h"
#include "app/viewer_help.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc == 2) {
        if (const char* information = viewerInformation(argv[1])) {
            std::cout << information << std::flush;
            return 0;
        }
    }
    if (argc != 2) {
        std::cout << "invalid argument\n" << std::flush;
        std::cerr << "usage: sprout FILE\n";
        return 1;
    }
    keepStandardDescriptorsTaken();
    std::ifstream test_file;
    std::string line;
    std::string buff;
    std::string reason;
    if (!openProgramFile(argv[1], test_file, reason) ||
        !readProgramText(test_file, line, buff, reason)) {
        std::cerr << "sprout: cannot open " << argv[1] << ": " << reason << '\n';
        return 1;
    }
    ignoreUnreadEcho();
    echoProgramText(line);

    int quit = 0;
    int mouseX = 0;
    int mouseY = 0;
    std::size_t selection = 0;
    startSdl();
    SDL_Surface* screen = SDL_SetVideoMode(512, 512, 8, SDL_SWSURFACE);
    if (screen == nullptr) {
        std::cerr << "sprout: cannot open the window: " << SDL_GetError() << '\n';
        SDL_Quit();
        test_file.close();
        return 1;
    }
    sdlPutPixel plot(screen);
    sdlGetPixel get(screen);
    circleDrawer cercle(&plot, screen->w, screen->h);
    lineDrawer ligne(&plot, screen->w, screen->h);
    fillPainter paint(&plot, &get, screen->w, screen->h);
    const frameLocals locals{screen, line, quit, mouseX, mouseY, selection, cercle, ligne, paint};

    while (quit == 0) {
        runFrame(locals);
    }

    SDL_Quit();
    test_file.close();
    return 0;
}

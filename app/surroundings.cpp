#include "app/surroundings.h"

#include "viewer/viewer.h"

#include <SDL/SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

// SDL tries its drivers in this order too; the text-art ones (caca, aalib)
// come after these and are left out.
constexpr const char* pictureDrivers[] = {"x11", "dga", "fbcon", "directfb"};

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

int startVideoOnPictureDrivers() {
    for (const char* driver : pictureDrivers) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            unsetenv("SDL_VIDEODRIVER");
            return 0;
        }
    }
    // SDL_SetVideoMode starts video on its own when it finds none started:
    // the name left set keeps it from falling back to text art.
    setenv("SDL_VIDEODRIVER", pictureDrivers[0], 1);
    return -1;
}

} // namespace

void ignoreUnreadEcho() {
    std::signal(SIGPIPE, SIG_IGN);
}

bool echoProgramText(std::string_view line) {
    std::string reason;
    if (writeWhole(STDOUT_FILENO, line, reason) && writeWhole(STDOUT_FILENO, "\n", reason)) {
        return true;
    }
    if (errno == EPIPE) {
        return true;
    }
    std::cerr << "sprout: cannot write the program text: " << reason << '\n';
    return false;
}

int startSdl() {
    if (!isSet("SDL_AUDIODRIVER")) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    const Uint32 everything = SDL_INIT_EVERYTHING | SDL_INIT_NOPARACHUTE;
    if (isSet("SDL_VIDEODRIVER")) {
        return SDL_Init(everything);
    }
    const int started = SDL_Init(everything & ~SDL_INIT_VIDEO);
    return startVideoOnPictureDrivers() == 0 ? started : -1;
}

// One turn of the viewer's frame loop, over the locals that main owns.
#pragma once

#include "raster/raster.h"
#include "turtle/turtle.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <string>

// References to main's locals, so that frames can also be run by tests.
struct frameLocals {
    SDL_Surface* screen;
    std::string& line;
    int& quit;
    int& mouseX;
    int& mouseY;
    std::size_t& selection;
    circleDrawer& cercle;
    lineDrawer& ligne;
    fillPainter& paint;
    // Set once a frame has been drawn short for want of memory and said so.
    mutable bool toldDrawingOutOfMemory = false;
    // The branch facts of the text, made again when a click changes it.
    mutable branchFactsCache facts{};
};

// Shows the previous picture, clears, handles every queued event, then draws
// the pointer circle and the program text; the pass picks the new selection.
void runFrame(const frameLocals& locals);

// What one event does: a key or a quit request ends the run, motion moves the
// pointer, a button press rewrites the program text at the selection.
void handleEvent(const SDL_Event& event, const frameLocals& locals);

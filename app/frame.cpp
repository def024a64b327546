#include "app/frame.h"

#include "grammar/grammar.h"
#include "viewer/viewer.h"

#include <iostream>
#include <new>

namespace {

void rewriteAtSelection(const frameLocals& locals) {
    if (locals.selection == 0) {
        return;
    }
    try {
        locals.line = rewriteBranch(locals.line, locals.selection);
    } catch (const rewriteTooLong& refusal) {
        std::cerr << refusalMessage("sprout", refusal);
    } catch (const std::bad_alloc&) {
        std::cerr << "sprout: out of memory: the text stays as it was\n";
    }
}

// A text nested deeper than memory allows cannot be drawn whole; the frame
// keeps what it drew, and the text and the run go on.
void drawOrSayWhy(const frameLocals& locals) {
    try {
        locals.selection = drawFramePicture(locals.line, locals.facts, locals.mouseX, locals.mouseY,
                                            locals.cercle, locals.ligne, locals.paint);
    } catch (const std::bad_alloc&) {
        locals.selection = 0;
        if (!locals.toldDrawingOutOfMemory) {
            locals.toldDrawingOutOfMemory = true;
            std::cerr << "sprout: out of memory: the picture is drawn only in part\n";
        }
    }
}

} // namespace

void handleEvent(const SDL_Event& event, const frameLocals& locals) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_QUIT:
        locals.quit = 1;
        break;
    case SDL_MOUSEMOTION:
        // The event's coordinates are unsigned 16-bit: widen without sign.
        locals.mouseX = static_cast<int>(static_cast<Uint16>(event.motion.x));
        locals.mouseY = static_cast<int>(static_cast<Uint16>(event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
        rewriteAtSelection(locals);
        break;
    default:
        break;
    }
}

void runFrame(const frameLocals& locals) {
    SDL_Flip(locals.screen);
    SDL_FillRect(locals.screen, nullptr, 0);
    // The whole queue is drained, also after a key press has ended the run.
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handleEvent(event, locals);
    }
    // The same drawing as sprout-render's, so that its pictures match the window.
    drawOrSayWhy(locals);
}

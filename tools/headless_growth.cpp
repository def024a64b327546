/*
 * Rewrites a program text in place, from its start or from the symbol a drawn frame selects, and
 * leaves it unchanged when memory runs out.
 */
#include "tools/headless_growth.h"

#include "grammar/grammar.h"

#include <new>

namespace {

void rewriteOrKeep(std::string& line, std::size_t start, std::ostream& complaints) {
    try {
        // A throw from rewriteBranch comes before the assignment, so `line` still holds the old
        // text.
        line = rewriteBranch(line, start);
    } catch (const std::bad_alloc&) {
        complaints << "sprout-render: out of memory: the text stays as it was\n";
    }
}

} // namespace

void growWholeString(std::string& line, unsigned long generations, std::ostream& complaints) {
    // A start before the end of the rules block moves to its first symbol.
    for (unsigned long generation = 0; generation < generations; ++generation) {
        rewriteOrKeep(line, 0, complaints);
    }
}

void clickAt(std::string& line, pointerSpot spot, offscreenFrame& frame, std::ostream& complaints) {
    const std::size_t selection = frame.drawWithPointer(line, spot.x, spot.y);
    // Zero means no selection, so a click can't rewrite from index 0.
    if (selection != 0) {
        rewriteOrKeep(line, selection, complaints);
    }
}

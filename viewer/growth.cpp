#include "viewer/viewer.h"

#include <limits>
#include <new>
#include <utility>

rewriteOutcome rewriteAt(std::string& line, std::size_t start, std::string_view program,
                         std::ostream& complaints) {
    try {
        std::string rewritten = rewriteBranch(line, start);
        const bool same = rewritten == line;
        line = std::move(rewritten);
        return same ? rewriteOutcome::unchanged : rewriteOutcome::changed;
    } catch (const rewriteTooLong& refusal) {
        complaints << refusalMessage(program, refusal);
        return rewriteOutcome::outOfMemory;
    } catch (const std::bad_alloc&) {
        complaints << program << ": out of memory: the text stays as it was\n";
        return rewriteOutcome::outOfMemory;
    }
}

void growWholeString(std::string& line, unsigned long generations, std::string_view program,
                     std::ostream& complaints,
                     const std::function<void(const std::string&)>& afterEach) {
    // A start before the end of the rules block moves to its first symbol.
    for (unsigned long generation = 0; generation < generations; ++generation) {
        // A rewrite depends on the text alone: one that changes nothing, or
        // is refused, would do the same in every later generation.
        const rewriteOutcome outcome = rewriteAt(line, 0, program, complaints);
        if (outcome != rewriteOutcome::changed) {
            return;
        }
        if (afterEach) {
            afterEach(line);
        }
    }
}

void clickAt(std::string& line, int x, int y, offscreenFrame& frame, std::string_view program,
             std::ostream& complaints) {
    const std::size_t selection = frame.drawWithPointer(line, x, y);
    if (selection != 0) {
        rewriteAt(line, selection, program, complaints);
    }
}

std::string refusalMessage(std::string_view program, const rewriteTooLong& refusal) {
    const bool fits = refusal.needed() != std::numeric_limits<std::size_t>::max();
    std::string line(program);
    line += ": the rewrite would need ";
    line += fits ? "" : "more than ";
    line += std::to_string(refusal.needed());
    line += " characters, more than the limit of ";
    line += std::to_string(refusal.limit());
    line += ": the text stays as it was\n";
    return line;
}

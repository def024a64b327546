/*
 * Keeps a row of steps with a cursor on the current one. A push cuts off what lies after the
 * cursor, appends, and then drops steps from the front while the total is over budget; undo and
 * redo move the cursor alone.
 */
#include "web/program_history.h"

#include <utility>

programHistory::programHistory(std::size_t budgetBytes) : budget(budgetBytes) {}

void programHistory::push(programStep step) {
    // The only allocation that can fail comes before any change.
    steps.reserve(steps.size() + 1);
    // An empty history has cursor 0 but no step there, so cursor + 1 would lie past the end.
    if (!steps.empty()) {
        steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(cursor) + 1, steps.end());
    }
    steps.push_back(std::move(step));
    cursor = steps.size() - 1;
    dropOldestPastBudget();
}

void programHistory::undo() {
    if (canUndo()) {
        --cursor;
    }
}

void programHistory::redo() {
    if (canRedo()) {
        ++cursor;
    }
}

std::size_t programHistory::bytesHeld() const {
    return bytesHeldFrom(0);
}

std::size_t programHistory::bytesHeldFrom(std::size_t first) const {
    std::size_t total = 0;
    const std::string* previousSource = nullptr;
    for (std::size_t at = first; at < steps.size(); ++at) {
        const programStep& step = steps[at];
        // Clicks share their source with the step before: count it once.
        if (step.source.get() != previousSource) {
            total += step.source->size();
            previousSource = step.source.get();
        }
        total += step.line.size() + step.clicks.size() * sizeof(canvasSpot);
    }
    return total;
}

void programHistory::dropOldestPastBudget() {
    std::size_t drop = 0;
    // With budget 10 and unshared steps of 6, 5 and 4 bytes, 15 drops the first, 9 ends the loop,
    // and the cursor goes from 2 to 1.
    while (cursor - drop > 0 && bytesHeldFrom(drop) > budget) {
        ++drop;
    }
    steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(drop));
    cursor -= drop;
}

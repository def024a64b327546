#include "web/program_history.h"

#include <cassert>
#include <utility>

namespace {

// A shared_ptr's control block and the string beside it, as the heap keeps
// them: an estimate, but of the right size, so that a history of many tiny
// steps is bounded too.
constexpr std::size_t sharedSourceOverhead = 64;

} // namespace

programHistory::programHistory(std::size_t budgetBytes) : budget(budgetBytes) {}

std::size_t programHistory::costAfter(const programStep& step, const programStep* before) const {
    std::size_t cost =
        sizeof(keptStep) + step.line.capacity() + 1 + step.recipe.capacity() * sizeof(growthRound);
    for (const growthRound& round : step.recipe) {
        cost += round.clicks.capacity() * sizeof(canvasSpot);
    }
    if (before == nullptr || before->source != step.source) {
        cost += sharedSourceOverhead + step.source->capacity() + 1;
    }
    return cost;
}

void programHistory::push(programStep step) {
    const std::size_t cost = costAfter(step, steps.empty() ? nullptr : &steps[cursor].step);
    // The only allocation that can fail comes before any change; a deque
    // leaves itself as it was when it fails.
    steps.push_back({std::move(step), cost});
    if (steps.size() > 1) {
        // The steps that could have been redone, between the current one and
        // the new: only the one after them moves.
        const auto redone = steps.begin() + static_cast<std::ptrdiff_t>(cursor) + 1;
        const auto added = steps.end() - 1;
        for (auto at = redone; at != added; ++at) {
            held -= at->cost;
        }
        steps.erase(redone, added);
    }
    held += cost;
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

void programHistory::dropOldestPastBudget() {
    // The current step and the one before it stay whatever they cost.
    while (held > budget && cursor >= 2) {
        held -= steps.front().cost;
        steps.pop_front();
        --cursor;
        ++dropped;
        // The new oldest step now carries its source alone.
        keptStep& oldest = steps.front();
        const std::size_t alone = costAfter(oldest.step, nullptr);
        held += alone - oldest.cost;
        oldest.cost = alone;
    }
    assert(cursor < steps.size());
}

// The steps a user can go back and forth between: each holds the program
// text as it stood and the recipe that rebuilds it (the original text and
// the generations grown and clicks made since, in order).
//
//   programHistory history(256 << 20);
//   history.push(step);          // drops redo steps, then oldest past budget
//   if (history.canUndo()) history.undo();
//   const programStep& now = history.current();
//
// The newest step and the one before it are always kept, however large, so
// that the latest change can always be undone; older ones go, oldest first,
// once the steps together cost more bytes than the budget. Every operation
// takes time in proportion to the steps it adds or drops. push() may throw
// std::bad_alloc, leaving the history as it was.
#pragma once

#include "viewer/viewer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct programStep {
    // The bytes as opened or edited: what a share link carries.
    std::shared_ptr<const std::string> source;
    plantRecipe recipe;
    // The program text: the source's lines joined, then grown and clicked
    // as the recipe says.
    std::string line;
};

class programHistory {
  public:
    explicit programHistory(std::size_t budgetBytes);

    void push(programStep step);
    bool canUndo() const { return cursor > 0; }
    bool canRedo() const { return cursor + 1 < steps.size(); }
    void undo();
    void redo();

    // Only valid once a step was pushed.
    const programStep& current() const { return steps[cursor].step; }
    bool empty() const { return steps.empty(); }
    // What the kept steps cost in memory, their bookkeeping included.
    std::size_t bytesHeld() const { return held; }
    std::size_t stepCount() const { return steps.size(); }
    // Steps dropped for the budget since the history began.
    std::size_t droppedCount() const { return dropped; }

  private:
    struct keptStep {
        programStep step;
        // Its own bytes, and its source's unless the step before shares it.
        std::size_t cost;
    };

    std::size_t costAfter(const programStep& step, const programStep* before) const;
    void dropOldestPastBudget();

    std::size_t budget;
    std::deque<keptStep> steps;
    std::size_t cursor = 0;
    std::size_t held = 0;
    std::size_t dropped = 0;
};

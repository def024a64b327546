// The steps a user can go back and forth between: each holds the program
// text as it stood and the recipe that rebuilds it (the original text, the
// generations grown and the clicks since).
//
//   programHistory history(256 << 20);
//   history.push(step);          // drops redo steps, then oldest past budget
//   if (history.canUndo()) history.undo();
//   const programStep& now = history.current();
//
// The current step is always kept, however large; older ones go only once
// the steps together hold more bytes than the budget. push() may throw
// std::bad_alloc, leaving the history as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct canvasSpot {
    int x;
    int y;
};

struct programStep {
    // The bytes as opened or edited: what a share link carries.
    std::shared_ptr<const std::string> source;
    std::uint64_t grow = 0;
    std::vector<canvasSpot> clicks;
    // The program text: the source's lines joined, grown, then clicked.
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
    const programStep& current() const { return steps[cursor]; }
    bool empty() const { return steps.empty(); }
    std::size_t bytesHeld() const;
    std::size_t stepCount() const { return steps.size(); }

  private:
    void dropOldestPastBudget();
    std::size_t bytesHeldFrom(std::size_t first) const;

    std::size_t budget;
    std::vector<programStep> steps;
    std::size_t cursor = 0;
};

// The states of one pass, held contiguously so that pushes and pops cost no
// allocation once the stack has grown to the text's bracket depth.
#pragma once

#include "turtle/turtle.h"

#include <vector>

class turtleStack {
  public:
    explicit turtleStack(const turtleState& root);

    turtleState& current() { return states.back(); }

    // A new state copied from the current one and linked to it.
    void push() {
        if (states.size() == states.capacity()) {
            grow();
        }
        // Capacity is there, so the copied state does not move first.
        states.push_back(states.back());
        states.back().previous = &states[states.size() - 2];
    }

    // Back to the state beneath; the root state stays where nothing is beneath.
    void pop() {
        if (states.size() > 1) {
            states.pop_back();
        }
    }

  private:
    void grow();

    // Each state's `previous` points at the element before it.
    std::vector<turtleState> states;
};

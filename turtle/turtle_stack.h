// The states of one pass, held in chunks that never move, so that each
// state's `previous` stays valid as the stack grows. The first chunk lives in
// the stack object itself: a pass whose brackets nest less than 64 deep
// allocates nothing, and deeper ones only until they reach their depth.
//
//     turtleStack stack(root);   // the root is current, its previous null
//     stack.push();              // a copy of the current state, linked to it
//     stack.pop();               // back to the state beneath; never the root
//     stack.popAndPush();        // both at once, the state left where it is
//
// Fails only when memory for a new chunk cannot be had (std::bad_alloc).
#pragma once

#include "turtle/turtle.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class turtleStack {
  public:
    explicit turtleStack(const turtleState& root);

    turtleState& current() { return *top; }

    void push() {
        turtleState* const below = top;
        top = top + 1 != chunkEnd ? top + 1 : enterNextChunk();
        // What the constructor from `below` does, kept inline: a push is a
        // symbol of the pass.
        *top = *below;
        top->previous = below;
    }

    // A pop and then a push, as "][" asks between two branches: the current
    // state becomes a copy of the one beneath it, linked to it, where it is.
    void popAndPush() {
        turtleState* const below = top->previous;
        if (below == nullptr) {
            push();
            return;
        }
        *top = *below;
        top->previous = below;
    }

    // The root state stays where nothing is beneath.
    void pop() {
        if (top == chunkBegin) {
            if (chunkIndex == 0) {
                return;
            }
            leaveChunk();
            top = chunkEnd;
        }
        --top;
    }

  private:
    turtleState* enterNextChunk();
    void leaveChunk();
    void enterChunk(std::size_t index);

    static constexpr std::size_t chunkSize = 64;

    std::array<turtleState, chunkSize> firstChunk;
    // The chunks after the first.
    std::vector<std::unique_ptr<turtleState[]>> moreChunks;
    std::size_t chunkIndex = 0;
    turtleState* chunkBegin = nullptr;
    turtleState* chunkEnd = nullptr;
    turtleState* top = nullptr;
};

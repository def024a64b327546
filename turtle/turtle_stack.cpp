#include "turtle/turtle_stack.h"

namespace {

constexpr std::size_t initialDepth = 64;

} // namespace

turtleStack::turtleStack(const turtleState& root) {
    states.reserve(initialDepth);
    states.push_back(root);
    states.back().previous = nullptr;
}

void turtleStack::grow() {
    states.reserve(2 * states.capacity());
    // The states moved: link each one again to its new neighbour.
    for (std::size_t i = 1; i < states.size(); ++i) {
        states[i].previous = &states[i - 1];
    }
}

/*
 * Moves the window of the current chunk, its begin and end, as pushes and pops cross from one
 * chunk to another.
 */
#include "turtle/turtle_stack.h"

turtleStack::turtleStack(const turtleState& root) {
    enterChunk(0);
    top = chunkBegin;
    *top = root;
    // popAndPush() knows the root by this null link.
    top->previous = nullptr;
}

turtleState* turtleStack::enterNextChunk() {
    if (chunkIndex == moreChunks.size()) {
        moreChunks.push_back(std::make_unique<turtleState[]>(chunkSize));
    }
    enterChunk(chunkIndex + 1);
    return chunkBegin;
}

void turtleStack::leaveChunk() {
    enterChunk(chunkIndex - 1);
}

void turtleStack::enterChunk(std::size_t index) {
    chunkIndex = index;
    // Chunk 0 is the member array, so chunk 3 is moreChunks[2].
    chunkBegin = index == 0 ? firstChunk.data() : moreChunks[index - 1].get();
    chunkEnd = chunkBegin + chunkSize;
}

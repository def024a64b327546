// The drawing turtle and the pass that draws a program text with it.
#pragma once

#include "raster/raster.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One state of the turtle; `previous` links the states of one pass into the
// stack of a bracketed L-system.
class turtleState {
  public:
    turtleState();
    explicit turtleState(turtleState* below);

    turtleState* getPrevious() const { return previous; }

    // One step of `length` along `angle`; each coordinate is truncated toward
    // zero, so fractions are lost at every step.
    void forward();

    turtleState* previous;
    int x;
    int y;
    std::uint8_t colour;
    float length;
    float angle;
    float angleStep;
    float lengthStep;
};

// Draws the whole text from the bottom middle of a 512 x 512 surface, the
// segment that ends under the pointer in the highlight colour, and returns that
// segment's character index (0 when nothing is selected).
std::size_t drawingPass(std::string_view text, int mouseX, int mouseY, circleDrawer& cercle,
                        lineDrawer& ligne, fillPainter& paint);

// What a culled pass needs of a text beyond its bytes, made once per text: for
// each long branch that a pass meets, in text order, where it opens and
// closes, how many long branches it holds and how far it can take the turtle.
// The branches that close before a point are undone by then, so what counts
// is the longest chain of moves (and of length changes) along one path into
// the branch, not all of them. A short branch costs less to walk than to look
// at, so it has no entry. 20 bytes a long branch, a few hundredths of a byte a
// symbol in a grown plant; a text of 2^32 bytes or more gets none.
class branchFacts {
  public:
    // Branches whose "]" lies fewer bytes than this after their "[".
    static constexpr std::size_t shortBranch = 256;

    struct branch {
        std::uint32_t open;
        // The "]" that closes the branch, or the text's size when none does.
        std::uint32_t close;
        // The long branches inside it, which a pass that steps over it skips.
        std::uint32_t inner;
        // The most steps along one path: 1 for an "a", 3 for an "o" (two
        // steps and the circle's radius). Saturates, which only widens it.
        std::uint32_t pathMoves;
        // The most "|" and "_" along one path, saturating alike.
        std::uint32_t pathLengthChanges;
    };

    // The facts of the empty text.
    branchFacts() = default;
    // Throws std::bad_alloc when they do not fit in memory.
    explicit branchFacts(std::string_view text);

    // Whether a pass over a text of `size` bytes may use them.
    bool fit(std::size_t size) const { return made && size == textSize; }
    const std::vector<branch>& branches() const { return all; }

  private:
    std::vector<branch> all;
    std::size_t textSize = 0;
    bool made = true;
};

// drawingPass, stepping over every branch that provably writes no pixel that
// the drawers would let through and ends no segment under the pointer while
// nothing is selected: the same selection, and the same calls in the same
// order on every ploter and getter. `facts` must be those of `text`.
std::size_t culledDrawingPass(std::string_view text, const branchFacts& facts, int mouseX,
                              int mouseY, circleDrawer& cercle, lineDrawer& ligne,
                              fillPainter& paint);

// The facts of the latest text asked for, beside a copy of it, so that they
// are made again only when the text changes: 1 byte a symbol and the facts.
class branchFactsCache {
  public:
    // Null when memory for them cannot be had; the pass is then drawn uncut.
    const branchFacts* of(std::string_view text) noexcept;

  private:
    std::string seen;
    branchFacts facts;
    bool held = false;
};

// culledDrawingPass with the facts of `cache`, or drawingPass without them.
std::size_t cachedDrawingPass(std::string_view text, branchFactsCache& cache, int mouseX,
                              int mouseY, circleDrawer& cercle, lineDrawer& ligne,
                              fillPainter& paint);

#include "turtle/turtle.h"

#include "turtle/branch_sight.h"
#include "turtle/heading_cache.h"
#include "turtle/turtle_arithmetic.h"
#include "turtle/turtle_stack.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr std::uint8_t highlightColour = 0x30;
constexpr std::uint8_t fillMask = 0x55;
constexpr std::uint8_t backgroundColour = 0;
// Double precision: the width is part of the value.
constexpr double halvingDivisor = 2.0;

// Bottom middle of the window, heading up (3.1415, not pi).
turtleState rootState() {
    turtleState root;
    root.x = 255;
    root.y = 511;
    root.colour = 255;
    root.length = 10.0f;
    root.angle = 3.1415f;
    root.angleStep = 0.49f;
    root.lengthStep = 5.0f;
    return root;
}

// How a run reads symbols: every one, or looking at each "[" to step over
// what cannot be seen.
enum class walkMode { uncut, culled };

class drawingRun {
  public:
    drawingRun(std::string_view text, int mouseX, int mouseY, circleDrawer& cercle,
               lineDrawer& ligne, fillPainter& paint)
        : text(text), mouseX(mouseX), mouseY(mouseY), cercle(cercle), ligne(ligne), paint(paint),
          stack(rootState()) {}

    std::size_t run() {
        for (std::size_t index = 0; index < text.size(); ++index) {
            index = interpret<walkMode::uncut>(index);
        }
        return selection;
    }

    // Steps over the branches that cannot be seen; `facts` are the text's.
    std::size_t runCulled(const branchFacts& textFacts) {
        assert(textFacts.fit(text.size()));
        facts = &textFacts;
        sight.emplace(cercle, ligne, paint, mouseX, mouseY);
        for (std::size_t index = 0; index < text.size(); ++index) {
            index = interpret<walkMode::culled>(index);
        }
        return selection;
    }

  private:
    // Every symbol from `from` up to `end`.
    void walk(std::size_t from, std::size_t end) {
        for (std::size_t index = from; index < end; ++index) {
            index = interpret<walkMode::uncut>(index);
        }
    }

    // Acts on the symbol at `index`; returns the index of the last byte used.
    // guarded by bench/turtle_bench.cpp: pass/shrinking-tree_grown_20 and
    // pass/bush_grown_4
    template <walkMode mode> [[gnu::always_inline]] std::size_t interpret(std::size_t index) {
        turtleState& turtle = stack.current();
        switch (kindOf(text[index])) {
        case symbolKind::push:
            if constexpr (mode == walkMode::culled) {
                return openBranch(turtle, index);
            }
            stack.push();
            break;
        case symbolKind::pop:
            if constexpr (mode == walkMode::culled) {
                // The next "[" may be stepped over, so it is looked at first.
                stack.pop();
                if (index + 1 < text.size() && text[index + 1] == '[') {
                    return openBranch(stack.current(), index + 1);
                }
                return index;
            }
            return closeBranch(index);
        case symbolKind::segment:
            segment(turtle, index);
            break;
        case symbolKind::circle:
            circle(turtle);
            break;
        case symbolKind::skip:
            return closingBrace(text, index);
        case symbolKind::turnUp:
            changeState<symbolKind::turnUp>(turtle);
            break;
        case symbolKind::turnDown:
            changeState<symbolKind::turnDown>(turtle);
            break;
        case symbolKind::narrowTurns:
            changeState<symbolKind::narrowTurns>(turtle);
            break;
        case symbolKind::widenTurns:
            changeState<symbolKind::widenTurns>(turtle);
            break;
        case symbolKind::shorten:
            changeState<symbolKind::shorten>(turtle);
            break;
        case symbolKind::lengthen:
            changeState<symbolKind::lengthen>(turtle);
            break;
        case symbolKind::nothing:
            break;
        }
        return index;
    }

    // Enters the branch at `open`, or goes on after the "]" that closes it
    // with the state as it is, which is the state that "]" would restore. A
    // short branch is entered without a look, a long one wholly inside the
    // drawers' rectangle walked uncut.
    std::size_t openBranch(const turtleState& turtle, std::size_t open) {
        const std::vector<branchFacts::branch>& branches = facts->branches();
        assert(nextBranch == branches.size() || branches[nextBranch].open >= open);
        if (nextBranch == branches.size() || branches[nextBranch].open != open) {
            stack.push();
            return closeAfterWalking(walkBranch(open));
        }
        const branchFacts::branch& branch = branches[nextBranch];
        const branchView view = sight->view(turtle, branch, selection == 0);
        if (view == branchView::partly) {
            ++nextBranch;
            stack.push();
            return open;
        }
        nextBranch += 1 + std::size_t{branch.inner};
        if (view == branchView::hidden) {
            return branch.close;
        }
        stack.push();
        walk(open + 1, branch.close);
        return closeAfterWalking(branch.close);
    }

    // Walks the branch at `open` uncut up to the "]" that closes it, which it
    // returns (or the text's size). That close itself is not walked: "][" would
    // enter the next branch unseen.
    std::size_t walkBranch(std::size_t open) {
        std::size_t depth = 0;
        for (std::size_t index = open + 1; index < text.size(); ++index) {
            const symbolKind kind = kindOf(text[index]);
            if (kind == symbolKind::pop) {
                if (depth == 0) {
                    return index;
                }
                // "][" leaves the depth as it is.
                if (index + 1 == text.size() || text[index + 1] != '[') {
                    --depth;
                }
            } else if (kind == symbolKind::push) {
                ++depth;
            }
            index = interpret<walkMode::uncut>(index);
        }
        return text.size();
    }

    std::size_t closeAfterWalking(std::size_t close) {
        if (close < text.size()) {
            stack.pop();
        }
        return close;
    }

    // "][", between two sibling branches, is among the commonest pairs of a
    // plant: taken as one symbol, it costs one dispatch and a plain branch.
    std::size_t closeBranch(std::size_t index) {
        if (index + 1 < text.size() && text[index + 1] == '[') {
            stack.popAndPush();
            return index + 1;
        }
        stack.pop();
        return index;
    }

    void forward(turtleState& turtle) {
        const heading towards = headings.of(turtle.angle);
        stepAlong(turtle, towards.sine, towards.cosine);
    }

    void segment(turtleState& turtle, std::size_t index) {
        // The start point is all that the pass needs of the state before the step.
        const int startX = turtle.x;
        const int startY = turtle.y;
        forward(turtle);
        std::uint8_t colour = turtle.colour;
        if (selection == 0 && underPointer(turtle.x, turtle.y)) {
            colour = highlightColour;
            // Index 0 leaves the selection at 0, so later segments stay eligible.
            selection = index;
        }
        ligne.draw(startX, startY, turtle.x, turtle.y, colour);
    }

    void circle(turtleState& turtle) {
        turtle.length = static_cast<float>(turtle.length / halvingDivisor);
        forward(turtle);
        cercle.draw(turtle.x, turtle.y, turtle.colour, truncateSaturated(turtle.length));
        paint.fill(turtle.x, turtle.y, turtle.colour & fillMask, backgroundColour);
        turtle.length = turtle.length + turtle.length;
        forward(turtle);
    }

    // Braces do not nest: the group ends at the first "}", or with the text.

    // Strictly inside the 9 x 9 square around the pointer, one unsigned
    // comparison per axis; 64-bit so that no pointer position overflows.
    bool underPointer(int x, int y) const {
        return nearPointer(x, mouseX) && nearPointer(y, mouseY);
    }

    static bool nearPointer(int at, int pointer) {
        constexpr std::int64_t below = pointerReach - 1;
        return static_cast<std::uint64_t>(std::int64_t{at} - pointer + below) < 2 * below + 1;
    }

    const std::string_view text;
    const int mouseX;
    const int mouseY;
    circleDrawer& cercle;
    lineDrawer& ligne;
    fillPainter& paint;
    turtleStack stack;
    headingCache headings;
    std::size_t selection = 0;
    const branchFacts* facts = nullptr;
    // The first of the facts' branches that opens at or after this point.
    std::size_t nextBranch = 0;
    std::optional<branchSight> sight;
};

} // namespace

std::size_t drawingPass(std::string_view text, int mouseX, int mouseY, circleDrawer& cercle,
                        lineDrawer& ligne, fillPainter& paint) {
    return drawingRun(text, mouseX, mouseY, cercle, ligne, paint).run();
}

std::size_t culledDrawingPass(std::string_view text, const branchFacts& facts, int mouseX,
                              int mouseY, circleDrawer& cercle, lineDrawer& ligne,
                              fillPainter& paint) {
    if (!facts.fit(text.size())) {
        return drawingPass(text, mouseX, mouseY, cercle, ligne, paint);
    }
    return drawingRun(text, mouseX, mouseY, cercle, ligne, paint).runCulled(facts);
}

std::size_t cachedDrawingPass(std::string_view text, branchFactsCache& cache, int mouseX,
                              int mouseY, circleDrawer& cercle, lineDrawer& ligne,
                              fillPainter& paint) {
    if (const branchFacts* facts = cache.of(text)) {
        return culledDrawingPass(text, *facts, mouseX, mouseY, cercle, ligne, paint);
    }
    return drawingPass(text, mouseX, mouseY, cercle, ligne, paint);
}

/*
 * Walks a program text once, keeping a stack of turtle states whose top is the current one. Turns
 * only change the angle; a step takes its sine and cosine from a small cache, moves the turtle and
 * usually adds the new position to the returned sum.
 */
#include "bench/support/plain_walk.h"

#include "turtle/turtle.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The defaults are already right for angle 0.0f, whose bits are all zero, so an unused slot can
// never give a wrong answer.
struct cachedHeading {
    std::uint32_t bits = 0;
    float sine = 0.0f;
    float cosine = 1.0f;
};

class headings {
  public:
    const cachedHeading& of(float angle) {
        std::uint32_t bits;
        std::memcpy(&bits, &angle, sizeof bits);
        // The top 8 bits of the 32-bit product pick one of 256 slots; headings that share a slot
        // overwrite each other.
        cachedHeading& slot = slots[(bits * 2654435761u) >> 24];
        if (slot.bits != bits) {
            slot = {bits, static_cast<float>(std::sin(double{angle})),
                    static_cast<float>(std::cos(double{angle}))};
        }
        return slot;
    }

  private:
    std::array<cachedHeading, 256> slots{};
};

void step(turtleState& turtle, const cachedHeading& towards) {
    // The cast drops the fraction at every step. From (255, 511) at angle 3.1415 and length 10,
    // the first step ends at (255, 501).
    turtle.x = static_cast<int>(double{towards.sine} * turtle.length + turtle.x);
    turtle.y = static_cast<int>(double{towards.cosine} * turtle.length + turtle.y);
}

} // namespace

std::int64_t plainWalk(std::string_view text) {
    std::vector<turtleState> stack(1);
    stack.reserve(64);
    stack[0].x = 255;
    stack[0].y = 511;
    stack[0].length = 10.0f;
    stack[0].angle = 3.1415f;
    stack[0].angleStep = 0.49f;
    stack[0].lengthStep = 5.0f;
    headings cache;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Taken afresh for each symbol, since a push or pop changes which state is on top.
        turtleState& turtle = stack.back();
        switch (text[i]) {
        case '+':
            turtle.angle += turtle.angleStep;
            break;
        case '-':
            turtle.angle -= turtle.angleStep;
            break;
        case '/':
            turtle.angleStep = static_cast<float>(turtle.angleStep - 0.33);
            break;
        case '\\':
            turtle.angleStep = static_cast<float>(turtle.angleStep + 0.33);
            break;
        case '_':
            turtle.length -= turtle.lengthStep;
            break;
        case '|':
            turtle.length += turtle.lengthStep;
            break;
        case '[':
            stack.push_back(turtle);
            break;
        case ']':
            // The bottom state stays, so an unmatched "]" is ignored and back() remains valid.
            if (stack.size() > 1) {
                stack.pop_back();
            }
            break;
        case 'a':
            step(turtle, cache.of(turtle.angle));
            sum += turtle.x + turtle.y;
            break;
        case 'o':
            // A half step, then a full one: length 10 moves 5, is doubled back to 10 and moves 10.
            turtle.length = static_cast<float>(turtle.length / 2.0);
            step(turtle, cache.of(turtle.angle));
            sum += turtle.x + turtle.y;
            turtle.length += turtle.length;
            step(turtle, cache.of(turtle.angle));
            break;
        case '{':
            while (i + 1 < text.size() && text[i + 1] != '}') {
                ++i;
            }
            // Lands on the "}", which the loop then passes; without one, i reaches the end and the
            // walk stops.
            ++i;
            break;
        default:
            break;
        }
    }
    return sum;
}

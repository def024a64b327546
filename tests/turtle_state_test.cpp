/*
 * Checks the turtle's state and the helpers that work on it: the step forward with its cut to
 * whole pixels, the symbols that change angle and length, the cached sines and cosines, and the
 * stack behind the brackets. Most tests build a state with stateAt, apply one operation and
 * compare the fields, also those that must stay as they were. Where the last bit of a float
 * matters, bitsOf turns it into an integer first. The stack tests follow the link from a state to
 * the one below it, which pushing must set and growth must not break.
 */
#include "turtle/heading_cache.h"
#include "turtle/turtle.h"
#include "turtle/turtle_arithmetic.h"
#include "turtle/turtle_stack.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <vector>

namespace {

turtleState stateAt(int x, int y, float angle, float length) {
    // Colour, both steps and the link keep their defaults of zero and null, so a test that needs
    // steps sets them itself.
    turtleState state;
    state.x = x;
    state.y = y;
    state.angle = angle;
    state.length = length;
    return state;
}

// Comparing bits is stricter than comparing floats: 0.0 and -0.0 differ, and a NaN equals another
// with the same bits, where == would call it unequal even to itself. memcpy reads the bits without
// breaking the aliasing rules.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

TEST(TurtleState, DefaultIsAllZeroAndCopyLinksToItsSource) {
    turtleState root;
    EXPECT_EQ(root.getPrevious(), nullptr);
    EXPECT_EQ(root.x, 0);
    EXPECT_EQ(root.y, 0);
    EXPECT_EQ(root.colour, 0);
    EXPECT_EQ(root.length, 0.0f);
    EXPECT_EQ(root.angle, 0.0f);
    EXPECT_EQ(root.angleStep, 0.0f);
    EXPECT_EQ(root.lengthStep, 0.0f);

    root = stateAt(7, -3, 1.5f, -2.5f);
    root.colour = 200;
    root.angleStep = 0.25f;
    root.lengthStep = 4.0f;
    turtleState below(&root);
    // Two levels show that the link names the direct source: had it been copied along with the
    // other fields, pushed would point to root and not to below.
    turtleState pushed(&below);
    EXPECT_EQ(pushed.getPrevious(), &below);
    EXPECT_EQ(below.getPrevious(), &root);
    EXPECT_EQ(pushed.x, 7);
    EXPECT_EQ(pushed.y, -3);
    EXPECT_EQ(pushed.colour, 200);
    EXPECT_EQ(pushed.length, -2.5f);
    EXPECT_EQ(pushed.angle, 1.5f);
    EXPECT_EQ(pushed.angleStep, 0.25f);
    EXPECT_EQ(pushed.lengthStep, 4.0f);
}

struct forwardCase {
    int x;
    int y;
    float angle;
    float length;
    int endX;
    int endY;
};

TEST(TurtleState, ForwardTruncatesEachExactSumTowardZero) {
    // The new x is x + sine * length and the new y is y + cosine * length, each cut toward zero.
    // With length -5 the single-precision cosine of 3.1415 is exactly -1, so y becomes 516; a
    // double-precision one would give 515.99999998 and be cut to 515.
    const forwardCase cases[] = {
        {255, 511, 3.1415f, 10.0f, 255, 501}, // sine adds 0.00093 to x
        {255, 511, 3.1415f, -5.0f, 254, 516}, // x sum 254.99954
        {255, 491, 3.6315f, 10.0f, 250, 482}, // sums 250.29456, 482.17624
        {40, 30, 1.0f, 0.0f, 40, 30},
        // Ends at (-0.48, 0.91) and (-1.48, ...): toward zero, not down.
        {0, 0, 3.6315f, 1.0f, 0, 0},
        {0, 3, 3.6315f, 3.15f, -1, 0},
    };
    for (const forwardCase& c : cases) {
        turtleState state = stateAt(c.x, c.y, c.angle, c.length);
        state.colour = 9;
        state.angleStep = 0.5f;
        state.lengthStep = 2.0f;
        state.forward();
        EXPECT_EQ(state.x, c.endX) << c.angle << " " << c.length;
        EXPECT_EQ(state.y, c.endY) << c.angle << " " << c.length;
        // A step changes only the position; the next symbols rely on angle, length and steps being
        // as they were.
        EXPECT_EQ(state.angle, c.angle);
        EXPECT_EQ(state.length, c.length);
        EXPECT_EQ(state.colour, 9);
        EXPECT_EQ(state.angleStep, 0.5f);
        EXPECT_EQ(state.lengthStep, 2.0f);
    }
}

TEST(TurtleState, ForwardSaturatesOutsideTheIntRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Angle 0 heads down: sine 0, cosine 1.
    const forwardCase cases[] = {
        {5, 5, 0.0f, 1e30f, 5, INT_MAX},
        {5, 5, 0.0f, -1e30f, 5, INT_MIN},
        {5, 5, 3.1415f, 1e30f, INT_MAX, INT_MIN},
        {INT_MAX - 3, 7, 1.5707964f, 10.0f, INT_MAX, 6},
        {7, INT_MIN + 3, 3.1415f, 10.0f, 7, INT_MIN},
        {5, 5, 0.0f, nan, 0, 0},
        {5, 5, nan, 10.0f, 0, 0},
        // 0 x infinity is NaN.
        {5, 5, 0.0f, infinity, 0, INT_MAX},
    };
    for (const forwardCase& c : cases) {
        turtleState state = stateAt(c.x, c.y, c.angle, c.length);
        state.forward();
        EXPECT_EQ(state.x, c.endX) << c.angle << " " << c.length;
        EXPECT_EQ(state.y, c.endY) << c.angle << " " << c.length;
    }
}

TEST(TurtleState, SaturatingTruncationAtTheRangeEnds) {
    const struct {
        double value;
        int expected;
    } cases[] = {
        {2147483647.9, INT_MAX},
        {2147483648.0, INT_MAX},
        {-2147483648.9, INT_MIN},
        {-2147483649.0, INT_MIN},
        {-0.5, 0},
        {-1.7, -1},
        {254.9995, 254},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        {-std::numeric_limits<double>::infinity(), INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truncateSaturated(c.value), c.expected) << c.value;
    }
}

TEST(TurtleState, SymbolsChangeValuesInSinglePrecision) {
    const struct {
        char symbol;
        float angle;
        float angleStep;
        float length;
    } cases[] = {
        {'+', 3.1415f + 0.49f, 0.49f, 10.0f},
        {'-', 3.1415f - 0.49f, 0.49f, 10.0f},
        // The double-precision 0.33: a single-precision one would give
        // 0.16 and 0.82000005.
        {'/', 3.1415f, 0.16000001f, 10.0f},
        {'\\', 3.1415f, 0.82f, 10.0f},
        {'_', 3.1415f, 0.49f, 5.0f},
        {'|', 3.1415f, 0.49f, 15.0f},
    };
    for (const auto& c : cases) {
        turtleState state = stateAt(255, 511, 3.1415f, 10.0f);
        state.angleStep = 0.49f;
        state.lengthStep = 5.0f;
        changeState(state, c.symbol);
        EXPECT_EQ(bitsOf(state.angle), bitsOf(c.angle)) << c.symbol;
        EXPECT_EQ(bitsOf(state.angleStep), bitsOf(c.angleStep)) << c.symbol;
        EXPECT_EQ(bitsOf(state.length), bitsOf(c.length)) << c.symbol;
        EXPECT_EQ(state.x, 255);
        EXPECT_EQ(state.y, 511);
    }
    // The rows for "/" and "\" prove something only if these neighbouring literals really are
    // different floats.
    EXPECT_NE(bitsOf(0.16000001f), bitsOf(0.16f));
    EXPECT_NE(bitsOf(0.82f), bitsOf(0.82000005f));

    // Drawing symbols, brackets and unknown bytes must leave the state alone. '\x80' is a negative
    // value where char is signed.
    for (const char other : {'a', 'o', '[', ']', '{', '}', 'x', '\x80'}) {
        turtleState state = stateAt(255, 511, 3.1415f, 10.0f);
        state.angleStep = 0.49f;
        state.lengthStep = 5.0f;
        const turtleState before = state;
        changeState(state, other);
        EXPECT_EQ(bitsOf(state.angle), bitsOf(before.angle)) << other;
        EXPECT_EQ(bitsOf(state.angleStep), bitsOf(before.angleStep)) << other;
        EXPECT_EQ(bitsOf(state.length), bitsOf(before.length)) << other;
        EXPECT_EQ(bitsOf(state.lengthStep), bitsOf(before.lengthStep)) << other;
        EXPECT_EQ(state.x, before.x);
        EXPECT_EQ(state.y, before.y);
        EXPECT_EQ(state.colour, before.colour);
    }
}

TEST(TurtleHeadingCache, GivesTheLibraryValuesBitForBit) {
    headingCache cache;
    std::vector<float> angles = {0.0f,    -0.0f,  3.1415f, 3.6315f,
                                 2.6515f, 1e-30f, 1e30f,   std::numeric_limits<float>::infinity()};
    // Enough distinct angles to share slots, each asked for twice.
    for (int i = 0; i < 2000; ++i) {
        // i % 700 - 350 runs from -350 to 349, so the 2000 turns ask for 700 different angles,
        // each at least twice.
        angles.push_back(3.1415f + 0.49f * static_cast<float>(i % 700 - 350));
    }
    // The second round meets a cache filled by the first, where an entry left by another angle
    // must not be taken for this one. Bits are compared because the sine of -0.0 is -0.0 and that
    // of infinity is NaN.
    for (int round = 0; round < 2; ++round) {
        for (const float angle : angles) {
            const heading values = cache.of(angle);
            EXPECT_EQ(bitsOf(values.sine), bitsOf(singleSine(angle))) << angle;
            EXPECT_EQ(bitsOf(values.cosine), bitsOf(singleCosine(angle))) << angle;
        }
    }
}

TEST(TurtleStack, LinksStayValidAsTheStackGrowsAndTheRootIsNeverPopped) {
    turtleState root = stateAt(255, 511, 3.1415f, 10.0f);
    turtleStack stack(root);
    EXPECT_EQ(stack.current().getPrevious(), nullptr);
    // A pop at the root has no effect, which an unmatched "]" depends on.
    stack.pop();
    EXPECT_EQ(stack.current().getPrevious(), nullptr);
    EXPECT_EQ(stack.current().x, 255);

    // Deep enough to need more room several times; no state may move then.
    constexpr int depth = 1000;
    std::vector<const turtleState*> addresses{&stack.current()};
    for (int level = 1; level <= depth; ++level) {
        stack.push();
        // A new top starts as a copy of the one below: level 1 starts with the root's 255 and is
        // then set to 256, which level 2 starts with.
        EXPECT_EQ(stack.current().x, level + 254);
        EXPECT_EQ(stack.current().getPrevious(), addresses.back());
        stack.current().x = level + 255;
        addresses.push_back(&stack.current());
    }
    for (int level = depth; level >= 1; --level) {
        EXPECT_EQ(&stack.current(), addresses[static_cast<std::size_t>(level)]);
        turtleState* below = stack.current().getPrevious();
        // Stops the test here, as the remaining pops mean nothing once a link is missing.
        ASSERT_NE(below, nullptr);
        stack.pop();
        EXPECT_EQ(&stack.current(), below);
        EXPECT_EQ(stack.current().x, level + 254);
    }
    EXPECT_EQ(stack.current().getPrevious(), nullptr);
    stack.pop();
    EXPECT_EQ(stack.current().x, 255);
}

// "][" taken at once must leave what a pop and then a push leave, at the root
// and on both sides of the edges between the stack's chunks.
TEST(TurtleStack, PopAndPushMatchesAPopThenAPush) {
    // At depth 0 the pop does nothing and the push still adds a state above the root. At depth 64
    // the top with x 64 and y -7 is dropped, and the new top is a copy of the one below, with x 63
    // and y 511.
    for (const int depth : {0, 1, 62, 63, 64, 65, 127, 128, 129}) {
        turtleStack once(stateAt(255, 511, 3.1415f, 10.0f));
        turtleStack twice(stateAt(255, 511, 3.1415f, 10.0f));
        for (int level = 1; level <= depth; ++level) {
            once.push();
            twice.push();
            once.current().x = level;
            twice.current().x = level;
        }
        once.current().y = -7;
        twice.current().y = -7;
        once.popAndPush();
        twice.pop();
        twice.push();
        const turtleState& a = once.current();
        const turtleState& b = twice.current();
        EXPECT_EQ(a.x, b.x) << depth;
        EXPECT_EQ(a.y, b.y) << depth;
        EXPECT_EQ(a.getPrevious() == nullptr, b.getPrevious() == nullptr) << depth;
        // A failed EXPECT does not stop the test, so this keeps a null link from being followed.
        if (a.getPrevious() != nullptr && b.getPrevious() != nullptr) {
            EXPECT_EQ(a.getPrevious()->x, b.getPrevious()->x) << depth;
        }
        // Both stacks unwind to their roots in as many pops.
        for (int level = 0; level <= depth; ++level) {
            EXPECT_EQ(once.current().x, twice.current().x) << depth << " " << level;
            once.pop();
            twice.pop();
        }
        EXPECT_EQ(once.current().getPrevious(), nullptr) << depth;
        EXPECT_EQ(once.current().x, 255) << depth;
    }
}

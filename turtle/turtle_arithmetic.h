// The exact arithmetic of the turtle: one step, shared by
// `turtleState::forward` and the drawing pass (which looks its sines and
// cosines up once per heading), and the symbols that turn it or change its
// length. Inline: the pass runs them once per symbol. Nothing here fails.
#pragma once

#include "turtle/turtle.h"

#include <climits>
#include <cmath>

// Sine and cosine taken in double precision and rounded to single.
float singleSine(float angle);
float singleCosine(float angle);

// Truncation toward zero that saturates at the ends of the int range, with 0
// for NaN, so that no step is undefined however far the turtle goes.
inline int truncateSaturated(double value) {
    // Every value strictly between these two truncates into the int range.
    constexpr double beyondMax = 2147483648.0;
    constexpr double beyondMin = -2147483649.0;
    if (value > beyondMin && value < beyondMax) {
        return static_cast<int>(value);
    }
    if (std::isnan(value)) {
        return 0;
    }
    return value > 0.0 ? INT_MAX : INT_MIN;
}

// Moves `turtle` by (sine x length, cosine x length): each product is exact in
// double precision, the sum with the old coordinate is rounded once.
inline void stepAlong(turtleState& turtle, float sine, float cosine) {
    const double length = static_cast<double>(turtle.length);
    turtle.x =
        truncateSaturated(static_cast<double>(sine) * length + static_cast<double>(turtle.x));
    turtle.y =
        truncateSaturated(static_cast<double>(cosine) * length + static_cast<double>(turtle.y));
}

// Applies "+", "-", "/", backslash, "_" or "|", each value stored in single
// precision; the turn's change is the double-precision 0.33 (its width is part
// of its value). Any other byte changes nothing.
inline void changeState(turtleState& turtle, char symbol) {
    constexpr double angleStepChange = 0.33;
    switch (symbol) {
    case '+':
        turtle.angle = turtle.angle + turtle.angleStep;
        break;
    case '-':
        turtle.angle = turtle.angle - turtle.angleStep;
        break;
    case '/':
        turtle.angleStep = static_cast<float>(turtle.angleStep - angleStepChange);
        break;
    case '\\':
        turtle.angleStep = static_cast<float>(turtle.angleStep + angleStepChange);
        break;
    case '_':
        turtle.length = turtle.length - turtle.lengthStep;
        break;
    case '|':
        turtle.length = turtle.length + turtle.lengthStep;
        break;
    default:
        break;
    }
}

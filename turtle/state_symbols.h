// The symbols that change the turtle's heading, turn or length without
// drawing: each value is stored in single precision, and the turn's change is
// the double-precision 0.33 (its width is part of its value).
#pragma once

#include "turtle/turtle.h"

// Applies "+", "-", "/", backslash, "_" or "|"; false for any other byte.
inline bool changeState(turtleState& turtle, char symbol) {
    constexpr double angleStepChange = 0.33;
    switch (symbol) {
    case '+':
        turtle.angle = turtle.angle + turtle.angleStep;
        return true;
    case '-':
        turtle.angle = turtle.angle - turtle.angleStep;
        return true;
    case '/':
        turtle.angleStep = static_cast<float>(turtle.angleStep - angleStepChange);
        return true;
    case '\\':
        turtle.angleStep = static_cast<float>(turtle.angleStep + angleStepChange);
        return true;
    case '_':
        turtle.length = turtle.length - turtle.lengthStep;
        return true;
    case '|':
        turtle.length = turtle.length + turtle.lengthStep;
        return true;
    default:
        return false;
    }
}

// The exact arithmetic of the turtle: one step, shared by
// `turtleState::forward` and the drawing pass (which looks its sines and
// cosines up once per heading), and the symbols that turn it or change its
// length. Inline: the pass runs them once per symbol. Nothing here fails.
#pragma once

#include "turtle/turtle.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

// Sine and cosine taken in double precision and rounded to single.
float singleSine(float angle);
float singleCosine(float angle);

// Truncation toward zero that saturates at the ends of the int range, with 0
// for NaN, so that no step is undefined however far the turtle goes.
inline int truncateSaturated(double value) {
    // One comparison for every step on or near the window; the few values at
    // or below -2^31 that would still truncate into the range give INT_MIN
    // either way.
    constexpr double beyond = 2147483648.0;
    if (std::fabs(value) < beyond) {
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

// What a byte of the text does; every byte not named here does nothing.
enum class symbolKind : std::uint8_t {
    nothing,
    turnUp,      // "+"
    turnDown,    // "-"
    narrowTurns, // "/"
    widenTurns,  // backslash
    shorten,     // "_"
    lengthen,    // "|"
    push,        // "["
    pop,         // "]"
    segment,     // "a"
    circle,      // "o"
    skip,        // "{"
};

// One table look-up, so that the pass dispatches each byte once.
// Where the "}" that ends a brace block opened at `open` stands, or the
// end of the text: what lies between is drawn by no one.
inline std::size_t closingBrace(std::string_view text, std::size_t open) {
    const std::size_t from = open + 1;
    const void* found =
        from < text.size() ? std::memchr(text.data() + from, '}', text.size() - from) : nullptr;
    return found == nullptr
               ? text.size()
               : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

inline symbolKind kindOf(char symbol) {
    static constexpr std::array<symbolKind, 256> kinds = [] {
        std::array<symbolKind, 256> table{};
        table['+'] = symbolKind::turnUp;
        table['-'] = symbolKind::turnDown;
        table['/'] = symbolKind::narrowTurns;
        table['\\'] = symbolKind::widenTurns;
        table['_'] = symbolKind::shorten;
        table['|'] = symbolKind::lengthen;
        table['['] = symbolKind::push;
        table[']'] = symbolKind::pop;
        table['a'] = symbolKind::segment;
        table['o'] = symbolKind::circle;
        table['{'] = symbolKind::skip;
        return table;
    }();
    return kinds[static_cast<unsigned char>(symbol)];
}

// Applies one of the kinds that turn the turtle or change its length, each
// value stored in single precision; the turn's change is the double-precision
// 0.33 (its width is part of its value). Any other kind changes nothing.
template <symbolKind kind> void changeState(turtleState& turtle) {
    constexpr double angleStepChange = 0.33;
    if constexpr (kind == symbolKind::turnUp) {
        turtle.angle = turtle.angle + turtle.angleStep;
    } else if constexpr (kind == symbolKind::turnDown) {
        turtle.angle = turtle.angle - turtle.angleStep;
    } else if constexpr (kind == symbolKind::narrowTurns) {
        turtle.angleStep = static_cast<float>(turtle.angleStep - angleStepChange);
    } else if constexpr (kind == symbolKind::widenTurns) {
        turtle.angleStep = static_cast<float>(turtle.angleStep + angleStepChange);
    } else if constexpr (kind == symbolKind::shorten) {
        turtle.length = turtle.length - turtle.lengthStep;
    } else if constexpr (kind == symbolKind::lengthen) {
        turtle.length = turtle.length + turtle.lengthStep;
    }
}

// Applies "+", "-", "/", backslash, "_" or "|"; any other byte changes nothing.
inline void changeState(turtleState& turtle, char symbol) {
    switch (kindOf(symbol)) {
    case symbolKind::turnUp:
        return changeState<symbolKind::turnUp>(turtle);
    case symbolKind::turnDown:
        return changeState<symbolKind::turnDown>(turtle);
    case symbolKind::narrowTurns:
        return changeState<symbolKind::narrowTurns>(turtle);
    case symbolKind::widenTurns:
        return changeState<symbolKind::widenTurns>(turtle);
    case symbolKind::shorten:
        return changeState<symbolKind::shorten>(turtle);
    case symbolKind::lengthen:
        return changeState<symbolKind::lengthen>(turtle);
    default:
        return;
    }
}

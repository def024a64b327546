#include "turtle/forward_step.h"

#include <climits>
#include <cmath>

float singleSine(float angle) {
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

float singleCosine(float angle) {
    return static_cast<float>(std::cos(static_cast<double>(angle)));
}

int truncateSaturated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // Every value strictly between these two truncates into the int range.
    constexpr double beyondMax = 2147483648.0;
    constexpr double beyondMin = -2147483649.0;
    if (value >= beyondMax) {
        return INT_MAX;
    }
    if (value <= beyondMin) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

namespace {

int steppedCoordinate(int origin, float unit, float length) {
    return truncateSaturated(static_cast<double>(unit) * static_cast<double>(length) +
                             static_cast<double>(origin));
}

} // namespace

void stepAlong(turtleState& turtle, float sine, float cosine) {
    turtle.x = steppedCoordinate(turtle.x, sine, turtle.length);
    turtle.y = steppedCoordinate(turtle.y, cosine, turtle.length);
}

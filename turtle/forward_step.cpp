/*
 * Widens the angle so that std::sin and std::cos use their double overloads.
 */
#include "turtle/forward_step.h"

float singleSine(float angle) {
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

float singleCosine(float angle) {
    return static_cast<float>(std::cos(static_cast<double>(angle)));
}

/*
 * Builds turtle states, takes their steps and supplies the rounded sines and cosines behind both
 * forward() and the heading cache, so that an entry computed here holds the very values forward()
 * uses.
 */
#include "turtle/turtle.h"

#include "turtle/heading_cache.h"
#include "turtle/turtle_arithmetic.h"

turtleState::turtleState()
    : previous(nullptr), x(0), y(0), colour(0), length(0.0f), angle(0.0f), angleStep(0.0f),
      lengthStep(0.0f) {}

turtleState::turtleState(turtleState* below)
    : previous(below), x(below->x), y(below->y), colour(below->colour), length(below->length),
      angle(below->angle), angleStep(below->angleStep), lengthStep(below->lengthStep) {}

void turtleState::forward() {
    // Sine drives x and cosine y: angle 0 with length 2.7 moves y from 0 to 2.
    stepAlong(*this, singleSine(angle), singleCosine(angle));
}

float singleSine(float angle) {
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

float singleCosine(float angle) {
    return static_cast<float>(std::cos(static_cast<double>(angle)));
}

headingCache::headingCache() {
    // Every slot starts as the true entry for +0.0, so no slot is ever wrong.
    slots.fill(computed(0.0f));
}

headingCache::entry headingCache::computed(float angle) {
    return entry{bitsOf(angle), heading{singleSine(angle), singleCosine(angle)}};
}

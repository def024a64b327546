#include "turtle/turtle.h"

#include "turtle/forward_step.h"

turtleState::turtleState()
    : previous(nullptr), x(0), y(0), colour(0), length(0.0f), angle(0.0f), angleStep(0.0f),
      lengthStep(0.0f) {}

turtleState::turtleState(turtleState* below)
    : previous(below), x(below->x), y(below->y), colour(below->colour), length(below->length),
      angle(below->angle), angleStep(below->angleStep), lengthStep(below->lengthStep) {}

void turtleState::forward() {
    stepAlong(*this, singleSine(angle), singleCosine(angle));
}

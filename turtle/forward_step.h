// The exact arithmetic of one turtle step, shared by `turtleState::forward`
// and the drawing pass, which looks its sines and cosines up once per heading.
#pragma once

#include "turtle/turtle.h"

// Sine and cosine taken in double precision and rounded to single.
float singleSine(float angle);
float singleCosine(float angle);

// Truncation toward zero that saturates at the ends of the int range, with 0
// for NaN, so that no step is undefined however far the turtle goes.
int truncateSaturated(double value);

// Moves `turtle` by (sine x length, cosine x length): each product is exact in
// double precision, the sum with the old coordinate is rounded once.
void stepAlong(turtleState& turtle, float sine, float cosine);

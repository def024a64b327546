// How a plant was grown from its source: generations of the whole string and
// clicks, in the order they were made, as a link and sprout-render say it.
//
//   plantRecipe recipe;
//   addGrowth(recipe, 2);          // {{2, {}}}
//   addClick(recipe, {10, 20});    // {{2, {10,20}}}
//   addGrowth(recipe, 1);          // {{2, {10,20}}, {1, {}}}
//
// Growths in a row add up into one round, so that every round after the
// first grows and each recipe has one way of being written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct canvasSpot {
    int x;
    int y;
};

// Generations of the whole string, then clicks.
struct growthRound {
    std::uint64_t grow = 0;
    std::vector<canvasSpot> clicks;
};

using plantRecipe = std::vector<growthRound>;

// A growth past what one round can count starts a round of its own.
void addGrowth(plantRecipe& recipe, std::uint64_t generations);
void addClick(plantRecipe& recipe, canvasSpot spot);
// Clicks in all rounds together.
std::size_t clickCount(const plantRecipe& recipe);

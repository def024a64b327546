/*
 * Builds a recipe by changing its last round or adding one after it, which keeps the order of the
 * calls.
 */
#include "viewer/viewer.h"

#include <cstddef>

void addGrowth(plantRecipe& recipe, std::uint64_t generations) {
    if (generations == 0) {
        return;
    }
    if (recipe.empty() || !recipe.back().clicks.empty() ||
        recipe.back().grow > UINT64_MAX - generations) {
        recipe.push_back({generations, {}});
    } else {
        recipe.back().grow += generations;
    }
}

void addClick(plantRecipe& recipe, canvasSpot spot) {
    // A click before any growth goes into a first round that grows by 0.
    if (recipe.empty()) {
        recipe.emplace_back();
    }
    recipe.back().clicks.push_back(spot);
}

std::size_t clickCount(const plantRecipe& recipe) {
    std::size_t count = 0;
    for (const growthRound& round : recipe) {
        count += round.clicks.size();
    }
    return count;
}

/*
 * Loads a bundled example by its bare name from the examples folder of the source tree, then
 * rewrites it from index 0, each generation starting from the last one's result.
 */
#include "bench/support/grown_example.h"

#include "grammar/grammar.h"
#include "viewer/viewer.h"

#include <stdexcept>

std::string grownExample(const std::string& name, int generations) {
    const std::string path = std::string(SPROUT_SOURCE_DIR) + "/examples/" + name + ".txt";
    std::string text;
    std::string reason;
    if (!loadProgramText(path.c_str(), text, reason)) {
        throw std::runtime_error(path + ": " + reason);
    }
    for (int generation = 0; generation < generations; ++generation) {
        text = rewriteBranch(text, 0);
    }
    return text;
}

// A bundled example with its whole string rewritten `generations` times, as
// clicks on its first symbol would grow it. Throws std::runtime_error when the
// example cannot be read.
#pragma once

#include <string>

std::string grownExample(const std::string& name, int generations);

// The floor of a symbol-bound benchmark: the turtle's walk over a program
// text with nothing drawn. It reads every symbol, keeps the stack, turns and
// steps as the drawing pass does (sines looked up once per heading), and
// returns a sum of the end points so that no step can be left out.
#pragma once

#include <cstdint>
#include <string_view>

std::int64_t plainWalk(std::string_view text);

// What loading a program file must make of its bytes, written out plainly
// for comparing only. Needs nothing but the standard library, so that the
// fuzz targets can use it too.
#pragma once

#include <string>

// The bytes with every line feed, and every carriage return directly before
// one, taken out.
std::string withoutLineEnds(const std::string& bytes);

// Writing to the standard descriptors without losing an error.
//
//   keepStandardDescriptorsTaken();              // first thing in main
//   std::string reason;
//   if (!writeWhole(STDOUT_FILENO, text, reason)) { /* reason says why */ }
//
// Neither function throws.
#pragma once

#include <string>
#include <string_view>

// A closed descriptor 0, 1 or 2 gets /dev/null opened read-only: a file
// opened later can then never take its number, and writes to it fail
// (EBADF) instead of vanishing or landing in that file.
void keepStandardDescriptorsTaken();

// Writes all of `bytes` to `descriptor`, going on after interruptions and
// short writes. Returns false, with `reason` from strerror, on failure.
bool writeWhole(int descriptor, std::string_view bytes, std::string& reason);

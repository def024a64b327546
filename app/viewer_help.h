// What the viewer prints when asked for help or its version instead of being
// given a program file.
//
//   if (const char* reply = viewerInformation(argv[1])) { print it; exit 0; }
//
// Only the exact words "--help" and "--version" ask; any other argument is a
// program file, so a file of either name is reached as "./--help".
#pragma once

#include <string_view>

// The text to print for `argument`, or nullptr when it names a program file.
const char* viewerInformation(std::string_view argument);

// sprout-render --check: the likely mistakes in a program file, one line each
// on standard output.
#pragma once

#include <string>

// Returns the exit status: 0 when there is nothing to say, 1 when something
// was found, or when the file cannot be read or standard output cannot be
// written (then one line on standard error).
int checkProgramFile(const std::string& path);

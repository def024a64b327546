// sprout-render's animated GIF: the growth of a program text, step by step.
#pragma once

#include "tools/render_options.h"

#include <string>

// True when `path` ends in ".gif", in any case.
bool namesAnimation(const std::string& path);

// Grows `line` as the options say and writes options.pictureFile: a frame for
// the text as written, then, in the order of the steps, one after each
// generation that changes it, drawn without the pointer, and one after each
// click, with the pointer where the click was; then, with --pointer, the last picture with the
// pointer there. Returns false, with `reason`, when the file cannot be written; it then does not
// appear. Growth that runs out of memory is told to `complaints`, as in the
// PNG.
bool writeGrowthAnimation(std::string& line, const renderOptions& options, std::ostream& complaints,
                          std::string& reason);

// The command line of sprout-render.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct pointerSpot {
    int x;
    int y;
};

struct renderOptions {
    std::string programFile;
    std::string pictureFile;
    unsigned long grow = 0;
    std::vector<pointerSpot> clicks;
    std::optional<pointerSpot> pointer;
    int scale = 1;
    bool printText = false;
    bool help = false;
};

// One line: how to call the tool.
const char* renderUsage();

// Reads the arguments after the program name. Returns false, with `problem`
// set to one line, when they make no sense.
bool parseRenderOptions(const std::vector<std::string>& arguments, renderOptions& options,
                        std::string& problem);

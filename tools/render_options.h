// The command line of sprout-render.
#pragma once

#include "viewer/viewer.h"

#include <optional>
#include <string>
#include <vector>

struct renderOptions {
    std::string programFile;
    std::string pictureFile;
    // In the order given, as a link gives them.
    plantRecipe rounds;
    std::optional<canvasSpot> pointer;
    int scale = 1;
    bool printText = false;
    bool help = false;
    bool version = false;
    // Only diagnose `programFile`; nothing is drawn.
    bool check = false;
    // Between the frames of an animated GIF.
    unsigned delayMilliseconds = 500;
};

// How to call the tool, in a few lines.
const char* renderUsage();

// The usage, then a line for every option and the exit statuses.
const char* renderHelp();

// Reads the arguments after the program name. Returns false, with `problem`
// set to one line, when they make no sense.
bool parseRenderOptions(const std::vector<std::string>& arguments, renderOptions& options,
                        std::string& problem);

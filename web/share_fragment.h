// The URL fragment that opens a plant: "text=" and the program file's bytes,
// each byte outside A-Z a-z 0-9 - . _ ~ written as %XX, then its recipe:
// "&grow=N" for N generations of the whole string and "&clicks=X,Y;X,Y" for
// clicks, repeated in the order they were made, as in
// "text=...&grow=2&clicks=1,2;3,4&grow=1&clicks=5,6". "example=NAME" names a
// bundled example instead of the text.
//
//   sharedPlant plant;
//   std::string problem;
//   if (!readShareFragment(fragment, plant, problem)) show(problem);
//   std::string link = writeShareFragment(source, recipe);
//
// Reading fails, with one line in `problem`, on a part it does not know, a
// broken %XX, a number out of range, or neither text nor example.
#pragma once

#include "web/program_history.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sharedPlant {
    std::optional<std::string> text;
    // Letters, digits, "-" and "_" only: it becomes a file name in the site.
    std::optional<std::string> example;
    plantRecipe recipe;
};

bool readShareFragment(std::string_view fragment, sharedPlant& plant, std::string& problem);

std::string writeShareFragment(std::string_view source, const plantRecipe& recipe);

// The sprout-render call that draws the same picture from the source saved
// as `programFile`; with a pointer, as the page shows it under the pointer.
std::string renderCommandLine(std::string_view programFile, std::string_view pictureFile,
                              const plantRecipe& recipe, const std::optional<canvasSpot>& pointer);

// The bytes of a file that loads as exactly `line`: one line with its line
// end, unless the text ends in a carriage return, which a line feed after it
// would turn into a line end.
std::string fileOfText(std::string_view line);

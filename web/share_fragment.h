// The URL fragment that opens a plant: "text=" and the program file's bytes,
// each byte outside A-Z a-z 0-9 - . _ ~ written as %XX, then optionally
// "&grow=N" and "&clicks=X,Y;X,Y". "example=NAME" names a bundled example
// instead of the text.
//
//   sharedPlant plant;
//   std::string problem;
//   if (!readShareFragment(fragment, plant, problem)) show(problem);
//   std::string link = writeShareFragment(source, grow, clicks);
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
    std::uint64_t grow = 0;
    std::vector<canvasSpot> clicks;
};

bool readShareFragment(std::string_view fragment, sharedPlant& plant, std::string& problem);

std::string writeShareFragment(std::string_view source, std::uint64_t grow,
                               const std::vector<canvasSpot>& clicks);

// The sprout-render call that draws the same picture from the source saved
// as `programFile`; with a pointer, as the page shows it under the pointer.
std::string renderCommandLine(std::string_view programFile, std::string_view pictureFile,
                              std::uint64_t grow, const std::vector<canvasSpot>& clicks,
                              const std::optional<canvasSpot>& pointer);

// The bytes of a file that loads as exactly `line`: one line with its line
// end, unless the text ends in a carriage return, which a line feed after it
// would turn into a line end.
std::string fileOfText(std::string_view line);

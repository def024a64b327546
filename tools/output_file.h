// Where sprout-render writes its picture.
//
//   outputFile out(path);                  // "-" is standard output
//   if (!out.open(reason)) ...             // then write to out.stream()
//   if (!out.finish(reason)) ...
//
// A regular file, or the one a chain of symlinks leads to, is replaced
// atomically: it appears complete or not at all, keeps its mode (a new file
// gets the mode that creating it gives), and the symlinks stay; one that may
// not be written is refused, as writing it in place would be. Anything else
// (a device, a FIFO, standard output) is written to directly, and a write
// error there is reported like any other; "-" with standard output closed
// fails as a bad descriptor. Each failure gives false with `reason` in a few
// words.
#pragma once

#include "tools/replaced_file.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

class outputFile {
  public:
    explicit outputFile(std::string path);
    ~outputFile();
    outputFile(const outputFile&) = delete;
    outputFile& operator=(const outputFile&) = delete;

    bool open(std::string& reason);
    std::FILE* stream() const;
    bool finish(std::string& reason);

  private:
    bool openDirect(std::string& reason);

    std::string path;
    std::unique_ptr<replacedFile> replaced;
    std::FILE* direct = nullptr;
};

// Why writing the picture to `picturePath` would destroy the program file,
// or nothing: it is the program file itself under any name ("-" when
// standard output is), or the program file is a PNG or GIF picture and
// `picturePath` an existing file that is not, as when the two arguments are
// swapped.
std::optional<std::string> overwritesTheProgram(const std::string& programPath,
                                                const std::string& picturePath);

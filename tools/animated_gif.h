// Writing frames of 8-bit surfaces as an animated GIF in the window's colours.
//
//   animatedGif gif(path, 500);               // 500 ms between frames
//   if (!gif.open(512, 512, reason)) ...
//   gif.addFrame(surface, scale, reason);     // as often as there are frames
//   gif.finish(reason);                       // a regular file appears only now
//
// Every pixel keeps its palette index; the GIF's one colour table is SDL's
// default 8-bit palette, and the animation loops forever. Each call returns
// false, with `reason`, on failure; the file then never appears, and an
// unfinished one is removed when the object goes.
#pragma once

#include "tools/output_file.h"

#include <SDL/SDL.h>

#include <gif_lib.h>

#include <string>
#include <vector>

class animatedGif {
  public:
    animatedGif(std::string path, unsigned delayMilliseconds);
    ~animatedGif();
    animatedGif(const animatedGif&) = delete;
    animatedGif& operator=(const animatedGif&) = delete;

    // The size of every frame, in GIF pixels.
    bool open(int width, int height, std::string& reason);
    // The surface with every pixel enlarged to a `scale` x `scale` block; it
    // must come out at the size given to open().
    bool addFrame(const SDL_Surface& surface, int scale, std::string& reason);
    bool finish(std::string& reason);

  private:
    bool failed(std::string& reason);

    outputFile out;
    GifFileType* gif = nullptr;
    int delayHundredths;
    std::vector<GifPixelType> row;
};

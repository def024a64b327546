// Saving an 8-bit surface as an indexed PNG in the colours of the window.
#pragma once

#include <SDL/SDL.h>

#include <string>

// Writes every pixel's palette index unchanged, with SDL's default 8-bit
// palette as the PNG's palette, each pixel enlarged to a `scale` x `scale`
// block, to `path` as outputFile writes it ("-" is standard output): a
// regular file appears complete or not at all. Returns false, with `reason`,
// on failure.
bool writeIndexedPng(const std::string& path, const SDL_Surface& surface, int scale,
                     std::string& reason);

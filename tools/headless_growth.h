// Growing a program text the way the viewer's clicks do, without a window.
#pragma once

#include "app/frame_picture.h"
#include "tools/render_options.h"

#include <ostream>
#include <string>

// `generations` rewrites of the whole string to draw, each starting at its
// first symbol, as a click on the first segment outside every branch does.
void growWholeString(std::string& line, unsigned long generations, std::ostream& complaints);

// The pointer moves to `spot`, a frame picks the selection there and a button
// press rewrites at it; with nothing selected the text stays.
void clickAt(std::string& line, pointerSpot spot, offscreenFrame& frame, std::ostream& complaints);

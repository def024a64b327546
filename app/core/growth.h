// Growing a program text the way the viewer's clicks do, without a window.
//
// Both functions change `line` only by whole rewrites; a rewrite that cannot
// be had leaves it as it was and writes one line, headed by `program`, to
// `complaints`.
#pragma once

#include "app/core/frame_picture.h"

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

enum class rewriteOutcome { changed, unchanged, outOfMemory };

// One rewrite of the branch at `start`, or the text kept with the complaint.
rewriteOutcome rewriteAt(std::string& line, std::size_t start, std::string_view program,
                         std::ostream& complaints);

// `generations` rewrites of the whole string to draw, each starting at its
// first symbol, as a click on the first segment outside every branch does.
// `afterEach` sees the text after every generation that changed it; the
// first one that changes nothing or cannot be had ends the growth.
void growWholeString(std::string& line, unsigned long generations, std::string_view program,
                     std::ostream& complaints,
                     const std::function<void(const std::string&)>& afterEach = {});

// The pointer moves to (x, y), a frame picks the selection there and a button
// press rewrites at it; with nothing selected the text stays.
void clickAt(std::string& line, int x, int y, offscreenFrame& frame, std::string_view program,
             std::ostream& complaints);

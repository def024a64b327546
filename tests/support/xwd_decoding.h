// Reading a window dump of `xwd` back into the viewer's palette indices.
#pragma once

#include "tests/support/palette_picture.h"

#include <string>

// Decodes an XWD dump (any byte order, the colormap it carries) and maps every
// pixel's colour back to the index of SDL's default 8-bit palette that shows
// it. Throws std::runtime_error on a malformed dump or a colour that is not in
// that palette.
palettePicture decodeXwd(const std::string& dump);

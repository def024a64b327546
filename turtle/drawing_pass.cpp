#include "turtle/turtle.h"

std::size_t drawingPass(std::string_view, int, int, circleDrawer&, lineDrawer&, fillPainter&) {
    // TODO: interpret the text.
    return 0;
}

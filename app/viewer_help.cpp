/*
 * Holds the viewer's fixed replies and picks one by comparing the whole argument, so "--helpme"
 * gets nullptr and counts as a file name.
 */
#include "app/viewer_help.h"

namespace {

// The window size, the click behaviour and the exit statuses are restated here by hand, so a
// change to main or to the frame code needs the same change in this text.
constexpr const char* usage =
    "usage: sprout FILE\n"
    "       sprout -- FILE          (a FILE whose name starts with -)\n"
    "       sprout --help | --version\n"
    "\n"
    "Draws the L-system in FILE in a 512 x 512 window and grows it where you click.\n"
    "FILE holds a rules block and the string to draw, e.g. {a:a[+a]a;}a\n"
    "\n"
    "  move the mouse    a circle follows the pointer; the segment whose tip lies\n"
    "                    within 4 pixels of it turns green\n"
    "  click             point at the tip of a segment and click: that segment and\n"
    "                    the rest of its branch are rewritten once by the rules\n"
    "                    (any button, wheel steps too)\n"
    "  any key, close    ends sprout\n"
    "\n"
    "The text is echoed to standard output when the file is read; nothing is\n"
    "written back. sprout-render --check FILE points out likely mistakes.\n"
    "\n"
    "Exit status: 0 after a key press or closing the window; 1 when FILE cannot\n"
    "be read, the window cannot be opened, the arguments are wrong, or the echo\n"
    "could not be written.\n"
    "See sprout(1) for the format and its drawing symbols.\n";

// SPROUT_VERSION must expand to a string literal, because the compiler joins the three adjacent
// pieces into one.
constexpr const char* version = "sprout " SPROUT_VERSION "\n";

} // namespace

const char* viewerInformation(std::string_view argument) {
    // The replies are string literals, so the returned pointer stays valid and is not to be freed.
    if (argument == "--help") {
        return usage;
    }
    if (argument == "--version") {
        return version;
    }
    return nullptr;
}

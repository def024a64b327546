// The viewer without a window: what the window, sprout-render and the page
// share. Loading a program file, the frame picture on a surface in memory,
// growth by whole rewrites and clicks, the refusal line, the window's palette
// and writes to the standard descriptors.
//
//   std::string line, reason;
//   if (!loadProgramText(path, line, reason)) { /* reason from strerror */ }
//   offscreenFrame frame;                        // may throw std::bad_alloc
//   std::size_t selection = frame.drawWithPointer(line, x, y);
//   clickAt(line, x, y, frame, "sprout-render", std::cerr);
//   growWholeString(line, 3, "sprout-render", std::cerr);
//
// Needs SDL's headers for the surface record but never its library. Nothing
// here throws but std::bad_alloc, and growth never throws at all: a rewrite
// that cannot be had keeps the text and says so in one line.
#pragma once

#include "grammar/grammar.h"
#include "raster/raster.h"
#include "turtle/turtle.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// ---- Loading: the lines of a file joined with nothing between them.

// Opens `path` for reading; on failure `reason` says why (from strerror).
bool openProgramFile(const char* path, std::ifstream& file, std::string& reason);

// Appends every line of `file` to `line` without its line end ("\n" or
// "\r\n"), using `buff` for one line at a time. A last line without a line
// end counts once. Returns false, with `reason` set, when reading fails or
// the text does not fit in memory (which empties `line`).
bool readProgramText(std::istream& file, std::string& line, std::string& buff, std::string& reason);

// Both steps, for callers that need no stream afterwards.
bool loadProgramText(const char* path, std::string& line, std::string& reason);

// The one rule of line ends: a line loses its "\n", and the "\r" right
// before it; a "\r" anywhere else stays.
std::string_view withoutLineEnd(std::string_view line, bool endedByLineFeed);

// Calls `each` with every line of `bytes` without its line end, as the file
// reader sees them: a last line without a line end counts once, and nothing
// follows a last line end.
void forEachProgramLine(std::string_view bytes, const std::function<void(std::string_view)>& each);

// The same joining over bytes already in memory, such as a page's editor or a
// dropped file. Fails only for memory (std::bad_alloc).
void joinProgramLines(std::string_view bytes, std::string& line);

// ---- The frame picture.

// The pixel and shape objects that the viewer draws with, built over one
// 8-bit surface in the order main builds its own. The shapes point at the
// pixel objects beside them, so the whole stays where it was built.
struct viewerObjects {
    explicit viewerObjects(SDL_Surface* screen);
    viewerObjects(const viewerObjects&) = delete;
    viewerObjects& operator=(const viewerObjects&) = delete;

    sdlPutPixel plot;
    sdlGetPixel get;
    circleDrawer cercle;
    lineDrawer ligne;
    fillPainter paint;
};

// What every frame draws on the cleared surface: the pointer circle, then the
// program text on top of it. Returns the selection that the pass picks.
std::size_t drawFramePicture(std::string_view text, int mouseX, int mouseY, circleDrawer& cercle,
                             lineDrawer& ligne, fillPainter& paint);

// The same picture, with the branches that cannot be seen stepped over. The
// cache keeps the facts of the text from frame to frame, beside a copy of the
// text (about 1 byte a symbol in all), so a frame whose text has not changed
// only compares it.
std::size_t drawFramePicture(std::string_view text, branchFactsCache& facts, int mouseX, int mouseY,
                             circleDrawer& cercle, lineDrawer& ligne, fillPainter& paint);

// A window-sized 8-bit surface in memory with the viewer's pixel and shape
// objects over it: the frame the window shows, without a display.
class offscreenFrame {
  public:
    static constexpr int size = 512;

    offscreenFrame();
    offscreenFrame(const offscreenFrame&) = delete;
    offscreenFrame& operator=(const offscreenFrame&) = delete;

    // Clears, then draws the frame that the window shows with the pointer at
    // (mouseX, mouseY). Returns the selection.
    std::size_t drawWithPointer(std::string_view text, int mouseX, int mouseY);

    // Clears, then draws the program text alone: no pointer circle and no
    // segment in the highlight colour.
    void drawWithoutPointer(std::string_view text);

    const SDL_Surface* surface() const { return &screen; }
    // size * size palette indices, row after row.
    const std::uint8_t* pixels() const { return bytes.data(); }
    std::uint8_t at(int x, int y) const { return bytes[y * size + x]; }

  private:
    void clear();

    std::vector<std::uint8_t> bytes;
    SDL_PixelFormat format;
    SDL_Surface screen;
    viewerObjects objects;
    branchFactsCache facts;
};

// ---- Growth: the text changed only by whole rewrites. A rewrite that cannot
// be had leaves `line` as it was and writes one line, headed by `program`, to
// `complaints`.

enum class rewriteOutcome { changed, unchanged, outOfMemory };

// One rewrite of the branch at `start`, or the text kept with the complaint.
rewriteOutcome rewriteAt(std::string& line, std::size_t start, std::string_view program,
                         std::ostream& complaints);

// `generations` rewrites of the whole string to draw, each starting at its
// first symbol, as a click on the first segment outside every branch does.
// The first one that changes nothing or cannot be had ends the growth, and
// once a generation repeats one of the four before it, the generations left
// are skipped to the exact text they would give. `afterEach` sees the text
// after every generation computed: every one when nothing repeats, else the
// ones up to a few turns of the cycle and the last few of all.
void growWholeString(std::string& line, std::uint64_t generations, std::string_view program,
                     std::ostream& complaints,
                     const std::function<void(const std::string&)>& afterEach = {});

// The pointer moves to (x, y), a frame picks the selection there and a button
// press rewrites at it; with nothing selected the text stays.
void clickAt(std::string& line, int x, int y, offscreenFrame& frame, std::string_view program,
             std::ostream& complaints);

// The one line that a viewer prints when a click's rewrite is refused for its
// length, e.g. refusalMessage("sprout", refusal) gives "sprout: the rewrite
// would need 5000000000 characters, more than the limit of 4000000000: the
// text stays as it was\n". A length that does not fit a size_t is said as
// "more than" its largest value.
std::string refusalMessage(std::string_view program, const rewriteTooLong& refusal);

// ---- The window's palette: the colours that SDL 1.2's 8-bit video mode
// shows when no palette is set, a 3-3-2 cube (three bits of red, three of
// green, two of blue, each spread over the full byte).

struct paletteColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

paletteColour windowPaletteColour(std::uint8_t index);

// ---- The standard descriptors, written without losing an error. Neither
// function throws.

// A closed descriptor 0, 1 or 2 gets /dev/null opened read-only: a file
// opened later can then never take its number, and writes to it fail
// (EBADF) instead of vanishing or landing in that file. First thing in main.
void keepStandardDescriptorsTaken();

// Writes all of `bytes` to `descriptor`, going on after interruptions and
// short writes. Returns false, with `reason` from strerror, on failure.
bool writeWhole(int descriptor, std::string_view bytes, std::string& reason);

// ---- How a plant was grown from its source: generations of the whole
// string and clicks, in the order they were made, as a link and
// sprout-render say it.
//
//   plantRecipe recipe;
//   addGrowth(recipe, 2);          // {{2, {}}}
//   addClick(recipe, {10, 20});    // {{2, {10,20}}}
//   addGrowth(recipe, 1);          // {{2, {10,20}}, {1, {}}}
//
// Growths in a row add up into one round, so that every round after the
// first grows and each recipe has one way of being written.

struct canvasSpot {
    int x;
    int y;
};

// Generations of the whole string, then clicks.
struct growthRound {
    std::uint64_t grow = 0;
    std::vector<canvasSpot> clicks;
};

using plantRecipe = std::vector<growthRound>;

// A growth past what one round can count starts a round of its own.
void addGrowth(plantRecipe& recipe, std::uint64_t generations);
void addClick(plantRecipe& recipe, canvasSpot spot);
// Clicks in all rounds together.
std::size_t clickCount(const plantRecipe& recipe);

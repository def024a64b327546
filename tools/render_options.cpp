/*
 * Turns the command-line arguments into a renderOptions, or into one line saying why they cannot
 * be used, and holds the usage and help texts. parseRenderOptions walks the arguments once, sets
 * file names aside and hands options to readOption. Options with a value are looked up in a table
 * whose apply functions check the text and store the result. Growth and clicks go into one shared
 * list, so their order on the command line is kept. The file names are counted and assigned only
 * after the loop, because their number depends on whether --check was seen.
 */
#include "tools/render_options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

const char* renderUsage() {
    return "usage: sprout-render FILE OUT.png [--grow N | --click X,Y]... [--pointer X,Y]"
           " [--scale K] [--print-text]\n"
           "       sprout-render FILE OUT.gif [--delay MS] [same options]\n"
           "       sprout-render --check FILE\n"
           "       sprout-render --help | --version\n";
}

// Holds no usage lines itself: main prints renderUsage and a blank line before it. The limits and
// defaults are typed out by hand, such as 1 to 8 for largestScale and 500 for delayMilliseconds,
// so a change to those has to be repeated here.
const char* renderHelp() {
    return "Draws what the sprout window shows for the program in FILE, without a\n"
           "display, into OUT: a PNG of the last picture, or, when OUT ends in .gif, an\n"
           "animated GIF with a frame for the text as written and one after each\n"
           "generation and each click. Pixels keep the window's palette indices.\n"
           "\n"
           "  --grow N        rewrite the whole string N times, as a click on its first\n"
           "                  segment does; growth ends early once a generation\n"
           "                  changes nothing\n"
           "  --click X,Y     click with the pointer at (X, Y); a click on no tip does\n"
           "                  nothing. Both may be repeated and run in the order given\n"
           "  --pointer X,Y   draw the last picture with the pointer circle at (X, Y) and\n"
           "                  its highlight; without it there is neither\n"
           "  --scale K       enlarge every pixel to a K x K block, K from 1 to 8\n"
           "  --print-text    print the program text as grown to standard output\n"
           "  --delay MS      milliseconds between GIF frames, in steps of 10 (500)\n"
           "  --check FILE    print one line per likely mistake in FILE, as\n"
           "                  FILE:LINE:COLUMN: message, and draw nothing\n"
           "  --              every argument after it is a file, even one that\n"
           "                  begins with -\n"
           "  --help, -h      print this help\n"
           "  --version       print the version\n"
           "\n"
           "Exit status: 0 on success and for a --check with nothing to say; 1 when\n"
           "FILE cannot be read, OUT or standard output cannot be written, or --check\n"
           "has found something; 2 for wrong arguments.\n";
}

namespace {

// The viewer takes pointer positions from unsigned 16-bit event fields.
constexpr unsigned long largestCoordinate = 65535;
constexpr unsigned long largestScale = 8;
// A GIF keeps the delay in hundredths of a second, in 16 bits.
constexpr unsigned long largestDelay = 655350;

// Accepts decimal digits only. strtoul alone would also take leading spaces and a sign, and would
// turn "-1" into a huge number. On false, `number` may already have been overwritten.
bool parseNumber(const std::string& text, unsigned long largest, unsigned long& number) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // strtoul sets errno on overflow but does not clear it on success. The errno test is what
    // catches overflow when `largest` is ULONG_MAX, since the value returned then is ULONG_MAX too
    // and passes the comparison.
    errno = 0;
    number = std::strtoul(text.c_str(), nullptr, 10);
    return errno == 0 && number <= largest;
}

// Splits at the first comma: "120,80" gives {120, 80}, while "1,2,3" fails because "2,3" is not
// all digits. `spot` is set only when both halves are good.
bool parseSpot(const std::string& text, canvasSpot& spot) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        return false;
    }
    unsigned long x = 0;
    unsigned long y = 0;
    if (!parseNumber(text.substr(0, comma), largestCoordinate, x) ||
        !parseNumber(text.substr(comma + 1), largestCoordinate, y)) {
        return false;
    }
    spot = {static_cast<int>(x), static_cast<int>(y)};
    return true;
}

bool applyGrow(const std::string& text, renderOptions& options) {
    unsigned long grow = 0;
    if (!parseNumber(text, ULONG_MAX, grow)) {
        return false;
    }
    addGrowth(options.rounds, grow);
    return true;
}

bool applyScale(const std::string& text, renderOptions& options) {
    unsigned long scale = 0;
    // parseNumber has no lower bound, so zero is refused here.
    if (!parseNumber(text, largestScale, scale) || scale == 0) {
        return false;
    }
    options.scale = static_cast<int>(scale);
    return true;
}

bool applyClick(const std::string& text, renderOptions& options) {
    canvasSpot spot{};
    if (!parseSpot(text, spot)) {
        return false;
    }
    addClick(options.rounds, spot);
    return true;
}

bool applyPointer(const std::string& text, renderOptions& options) {
    canvasSpot spot{};
    if (!parseSpot(text, spot)) {
        return false;
    }
    // A repeated --pointer replaces the earlier one, whereas clicks add up.
    options.pointer = spot;
    return true;
}

bool applyDelay(const std::string& text, renderOptions& options) {
    unsigned long delay = 0;
    if (!parseNumber(text, largestDelay, delay)) {
        return false;
    }
    options.delayMilliseconds = static_cast<unsigned>(delay);
    return true;
}

// `expected` completes the error message after "expected ". `apply` returns false for text it
// cannot use and then leaves the options as they were.
struct valueOption {
    const char* name;
    const char* expected;
    bool (*apply)(const std::string& text, renderOptions& options);
};

// The ranges in these messages repeat the constants above and must change with them.
constexpr valueOption valueOptions[] = {
    {"--grow", "a whole number of generations", applyGrow},
    {"--click", "X,Y with X and Y from 0 to 65535", applyClick},
    {"--pointer", "X,Y with X and Y from 0 to 65535", applyPointer},
    {"--scale", "a whole number from 1 to 8", applyScale},
    {"--delay", "a whole number of milliseconds up to 655350", applyDelay},
};

// Reads the option at `arguments[next - 1]` and its value, if it takes one.
bool readOption(const std::vector<std::string>& arguments, std::size_t& next,
                renderOptions& options, std::string& problem) {
    const std::string& name = arguments[next - 1];
    if (name == "--print-text") {
        options.printText = true;
        return true;
    }
    if (name == "--check") {
        // Only a flag: FILE is collected as an ordinary file name, so it may stand before or after
        // --check.
        options.check = true;
        return true;
    }
    for (const valueOption& option : valueOptions) {
        if (name != option.name) {
            continue;
        }
        if (next >= arguments.size()) {
            problem = name + " needs a value";
            return false;
        }
        // The next argument is the value whatever it looks like: "--grow --check" fails as a bad
        // number and does not turn on checking.
        const std::string& text = arguments[next++];
        if (!option.apply(text, options)) {
            problem = name + " " + text + ": expected " + option.expected;
            return false;
        }
        return true;
    }
    problem = "unknown option " + name;
    return false;
}

// --check reads one file and draws nothing, so drawing options are refused.
bool takeCheckedFile(const std::vector<std::string>& files, renderOptions& options,
                     std::string& problem) {
    if (files.size() != 1) {
        problem = files.empty() ? "--check needs FILE" : "unexpected argument " + files[1];
        return false;
    }
    // Fresh options supply the defaults to compare with, so a value equal to its default, as in
    // --scale 1, counts as not given.
    const renderOptions drawing;
    if (!options.rounds.empty() || options.pointer || options.scale != drawing.scale ||
        options.printText || options.delayMilliseconds != drawing.delayMilliseconds) {
        problem = "--check draws nothing and takes no drawing options";
        return false;
    }
    options.programFile = files[0];
    return true;
}

} // namespace

bool parseRenderOptions(const std::vector<std::string>& arguments, renderOptions& options,
                        std::string& problem) {
    std::vector<std::string> files;
    std::size_t next = 0;
    bool optionsEnded = false;
    while (next < arguments.size()) {
        const std::string& argument = arguments[next++];
        if (optionsEnded) {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            // Returns at once, leaving later arguments unread and both file names unset, so the
            // caller must test `help` and `version` before using them. An error in an earlier
            // argument is still reported first.
            options.help = true;
            return true;
        }
        if (argument == "--version") {
            options.version = true;
            return true;
        }
        // A lone "-" is a file name, the one that means standard output for the picture, and so is
        // an empty argument.
        if (argument.size() > 1 && argument[0] == '-') {
            if (!readOption(arguments, next, options, problem)) {
                return false;
            }
        } else {
            files.push_back(argument);
        }
    }
    if (options.check) {
        return takeCheckedFile(files, options, problem);
    }
    if (files.size() != 2) {
        // Past two names, files[2] is the first one too many.
        problem = files.size() < 2 ? "FILE and OUT.png are both needed"
                                   : "unexpected argument " + files[2];
        return false;
    }
    options.programFile = files[0];
    options.pictureFile = files[1];
    return true;
}

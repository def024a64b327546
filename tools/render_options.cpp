#include "tools/render_options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

const char* renderUsage() {
    return "usage: sprout-render FILE OUT.png [--grow N] [--click X,Y]... [--pointer X,Y]"
           " [--scale K] [--print-text]\n";
}

namespace {

// The viewer takes pointer positions from unsigned 16-bit event fields.
constexpr unsigned long largestCoordinate = 65535;
constexpr unsigned long largestScale = 8;

bool parseNumber(const std::string& text, unsigned long largest, unsigned long& number) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    errno = 0;
    number = std::strtoul(text.c_str(), nullptr, 10);
    return errno == 0 && number <= largest;
}

bool parseSpot(const std::string& text, pointerSpot& spot) {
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
    return parseNumber(text, ULONG_MAX, options.grow);
}

bool applyScale(const std::string& text, renderOptions& options) {
    unsigned long scale = 0;
    if (!parseNumber(text, largestScale, scale) || scale == 0) {
        return false;
    }
    options.scale = static_cast<int>(scale);
    return true;
}

bool applyClick(const std::string& text, renderOptions& options) {
    pointerSpot spot{};
    if (!parseSpot(text, spot)) {
        return false;
    }
    options.clicks.push_back(spot);
    return true;
}

bool applyPointer(const std::string& text, renderOptions& options) {
    pointerSpot spot{};
    if (!parseSpot(text, spot)) {
        return false;
    }
    options.pointer = spot;
    return true;
}

struct valueOption {
    const char* name;
    const char* expected;
    bool (*apply)(const std::string& text, renderOptions& options);
};

constexpr valueOption valueOptions[] = {
    {"--grow", "a whole number of generations", applyGrow},
    {"--click", "X,Y with X and Y from 0 to 65535", applyClick},
    {"--pointer", "X,Y with X and Y from 0 to 65535", applyPointer},
    {"--scale", "a whole number from 1 to 8", applyScale},
};

// Reads the option at `arguments[next - 1]` and its value, if it takes one.
bool readOption(const std::vector<std::string>& arguments, std::size_t& next,
                renderOptions& options, std::string& problem) {
    const std::string& name = arguments[next - 1];
    if (name == "--print-text") {
        options.printText = true;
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
            options.help = true;
            return true;
        }
        if (argument.size() > 1 && argument[0] == '-') {
            if (!readOption(arguments, next, options, problem)) {
                return false;
            }
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 2) {
        problem = files.size() < 2 ? "FILE and OUT.png are both needed"
                                   : "unexpected argument " + files[2];
        return false;
    }
    options.programFile = files[0];
    options.pictureFile = files[1];
    return true;
}

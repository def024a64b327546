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
constexpr long largestCoordinate = 65535;
constexpr int largestScale = 8;

bool parseNumber(const std::string& text, unsigned long largest, unsigned long& number) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    number = std::strtoul(text.c_str(), &end, 10);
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

struct optionReader {
    const std::vector<std::string>& arguments;
    std::size_t next;
    std::string& problem;

    bool value(const std::string& name, std::string& text) {
        if (next >= arguments.size()) {
            problem = name + " needs a value";
            return false;
        }
        text = arguments[next++];
        return true;
    }
    bool fail(const std::string& name, const std::string& text, const char* expected) {
        problem = name + " " + text + ": expected " + expected;
        return false;
    }
};

bool readOption(const std::string& name, optionReader& reader, renderOptions& options) {
    std::string text;
    if (name == "--print-text") {
        options.printText = true;
        return true;
    }
    if (name != "--grow" && name != "--click" && name != "--pointer" && name != "--scale") {
        reader.problem = "unknown option " + name;
        return false;
    }
    if (!reader.value(name, text)) {
        return false;
    }
    if (name == "--grow") {
        return parseNumber(text, ULONG_MAX, options.grow) ||
               reader.fail(name, text, "a whole number of generations");
    }
    pointerSpot spot{};
    if (name == "--scale") {
        unsigned long scale = 0;
        if (!parseNumber(text, largestScale, scale) || scale == 0) {
            return reader.fail(name, text, "a whole number from 1 to 8");
        }
        options.scale = static_cast<int>(scale);
        return true;
    }
    if (!parseSpot(text, spot)) {
        return reader.fail(name, text, "X,Y with X and Y from 0 to 65535");
    }
    if (name == "--click") {
        options.clicks.push_back(spot);
    } else {
        options.pointer = spot;
    }
    return true;
}

} // namespace

bool parseRenderOptions(const std::vector<std::string>& arguments, renderOptions& options,
                        std::string& problem) {
    std::vector<std::string> files;
    optionReader reader{arguments, 0, problem};
    while (reader.next < arguments.size()) {
        const std::string& argument = arguments[reader.next++];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return true;
        }
        if (argument.size() > 1 && argument[0] == '-') {
            if (!readOption(argument, reader, options)) {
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

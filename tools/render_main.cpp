// sprout-render: draws what the viewer would show for a program text, grown
// by whole generations and clicks, into a PNG, with no display.
#include "app/core/frame_picture.h"
#include "app/core/growth.h"
#include "app/core/program_file.h"
#include "tools/growth_animation.h"
#include "tools/indexed_png.h"
#include "tools/program_check.h"
#include "tools/render_options.h"

#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int badArguments = 2;
constexpr int failure = 1;

// The same loading as the viewer's, with the same message.
bool loadProgram(const std::string& path, std::string& line) {
    std::ifstream test_file;
    std::string buff;
    std::string reason;
    if (!openProgramFile(path.c_str(), test_file, reason) ||
        !readProgramText(test_file, line, buff, reason)) {
        std::cerr << "sprout-render: cannot open " << path << ": " << reason << '\n';
        return false;
    }
    return true;
}

void drawFinalPicture(offscreenFrame& frame, const std::string& line,
                      const std::optional<pointerSpot>& pointer) {
    if (pointer) {
        frame.drawWithPointer(line, pointer->x, pointer->y);
    } else {
        frame.drawWithoutPointer(line);
    }
}

int animate(const renderOptions& options, std::string& line) {
    std::string reason;
    if (!writeGrowthAnimation(line, options, std::cerr, reason)) {
        std::cerr << "sprout-render: cannot write " << options.pictureFile << ": " << reason
                  << '\n';
        return failure;
    }
    if (options.printText) {
        std::cout << line << '\n' << std::flush;
    }
    return 0;
}

int render(const renderOptions& options) {
    std::string line;
    if (!loadProgram(options.programFile, line)) {
        return failure;
    }
    if (namesAnimation(options.pictureFile)) {
        return animate(options, line);
    }
    offscreenFrame frame;
    growWholeString(line, options.grow, "sprout-render", std::cerr);
    for (const pointerSpot& spot : options.clicks) {
        clickAt(line, spot.x, spot.y, frame, "sprout-render", std::cerr);
    }
    drawFinalPicture(frame, line, options.pointer);
    if (options.printText) {
        std::cout << line << '\n' << std::flush;
    }
    std::string reason;
    if (!writeIndexedPng(options.pictureFile, *frame.surface(), options.scale, reason)) {
        std::cerr << "sprout-render: cannot write " << options.pictureFile << ": " << reason
                  << '\n';
        return failure;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    renderOptions options;
    std::string problem;
    if (!parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc), options, problem)) {
        std::cerr << "sprout-render: " << problem << '\n' << renderUsage();
        return badArguments;
    }
    if (options.help || options.version) {
        std::cout << (options.help ? std::string(renderUsage()) + "\n" + renderHelp()
                                   : "sprout-render " SPROUT_VERSION "\n");
        return 0;
    }
    try {
        if (options.check) {
            return checkProgramFile(options.programFile);
        }
        return render(options);
    } catch (const std::bad_alloc&) {
        std::cerr << "sprout-render: out of memory\n";
        return failure;
    }
}

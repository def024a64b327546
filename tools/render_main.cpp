// sprout-render: draws what the viewer would show for a program text, grown
// by whole generations and clicks, into a PNG, with no display.
#include "app/frame_picture.h"
#include "app/program_file.h"
#include "tools/headless_growth.h"
#include "tools/indexed_png.h"
#include "tools/render_options.h"

#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int badArguments = 2;
constexpr int failure = 1;

int render(const renderOptions& options) {
    std::ifstream test_file;
    std::string line;
    std::string buff;
    std::string reason;
    if (!openProgramFile(options.programFile.c_str(), test_file, reason) ||
        !readProgramText(test_file, line, buff, reason)) {
        std::cerr << "sprout-render: cannot open " << options.programFile << ": " << reason << '\n';
        return failure;
    }
    offscreenFrame frame;
    growWholeString(line, options.grow, std::cerr);
    for (const pointerSpot& spot : options.clicks) {
        clickAt(line, spot, frame, std::cerr);
    }
    if (options.pointer) {
        frame.drawWithPointer(line, options.pointer->x, options.pointer->y);
    } else {
        frame.drawWithoutPointer(line);
    }
    if (options.printText) {
        std::cout << line << '\n' << std::flush;
    }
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
    if (options.help) {
        std::cout << renderUsage();
        return 0;
    }
    try {
        return render(options);
    } catch (const std::bad_alloc&) {
        std::cerr << "sprout-render: out of memory\n";
        return failure;
    }
}

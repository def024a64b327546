// sprout-render: draws what the viewer would show for a program text, grown
// by whole generations and clicks, into a PNG, with no display.
#include "app/core/frame_picture.h"
#include "app/core/growth.h"
#include "app/core/program_file.h"
#include "app/core/standard_output.h"
#include "tools/indexed_png.h"
#include "tools/output_file.h"
#include "tools/render_options.h"
#include "tools/write_signals.h"

#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <unistd.h>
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

int render(const renderOptions& options) {
    if (const auto danger = overwritesTheProgram(options.programFile, options.pictureFile)) {
        std::cerr << "sprout-render: cannot write " << options.pictureFile << ": " << *danger
                  << '\n';
        return failure;
    }
    std::string line;
    if (!loadProgram(options.programFile, line)) {
        return failure;
    }
    offscreenFrame frame;
    growWholeString(line, options.grow, "sprout-render", std::cerr);
    for (const pointerSpot& spot : options.clicks) {
        clickAt(line, spot.x, spot.y, frame, "sprout-render", std::cerr);
    }
    drawFinalPicture(frame, line, options.pointer);
    // The picture is written whatever becomes of the text.
    std::string textProblem;
    const bool printed = !options.printText || (writeWhole(STDOUT_FILENO, line, textProblem) &&
                                                writeWhole(STDOUT_FILENO, "\n", textProblem));
    std::string reason;
    if (!writeIndexedPng(options.pictureFile, *frame.surface(), options.scale, reason)) {
        std::cerr << "sprout-render: cannot write " << options.pictureFile << ": " << reason
                  << '\n';
        return failure;
    }
    if (!printed) {
        std::cerr << "sprout-render: cannot write standard output: " << textProblem << '\n';
        return failure;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    keepStandardDescriptorsTaken();
    turnWriteSignalsIntoErrors();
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

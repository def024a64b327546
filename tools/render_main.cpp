// sprout-render: draws what the viewer would show for a program text, grown
// by whole generations and clicks, into a PNG, with no display.
#include "tools/growth_animation.h"
#include "tools/indexed_png.h"
#include "tools/interrupt_cleanup.h"
#include "tools/output_file.h"
#include "tools/program_check.h"
#include "tools/render_options.h"
#include "viewer/viewer.h"

#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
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
                      const std::optional<canvasSpot>& pointer) {
    if (pointer) {
        frame.drawWithPointer(line, pointer->x, pointer->y);
    } else {
        frame.drawWithoutPointer(line);
    }
}

// Grows the text as the options say and writes the picture: an animation of
// every step when the file is a GIF, else the last picture.
bool writePicture(const renderOptions& options, std::string& line, std::string& reason) {
    if (namesAnimation(options.pictureFile)) {
        return writeGrowthAnimation(line, options, std::cerr, reason);
    }
    offscreenFrame frame;
    for (const growthRound& round : options.rounds) {
        growWholeString(line, round.grow, "sprout-render", std::cerr);
        for (const canvasSpot& spot : round.clicks) {
            clickAt(line, spot.x, spot.y, frame, "sprout-render", std::cerr);
        }
    }
    drawFinalPicture(frame, line, options.pointer);
    return writeIndexedPng(options.pictureFile, *frame.surface(), options.scale, reason);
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
    // The picture and the text each go out whatever becomes of the other.
    std::string reason;
    const bool drawn = writePicture(options, line, reason);
    if (!drawn) {
        std::cerr << "sprout-render: cannot write " << options.pictureFile << ": " << reason
                  << '\n';
    }
    std::string textProblem;
    const bool printed = !options.printText || (writeWhole(STDOUT_FILENO, line, textProblem) &&
                                                writeWhole(STDOUT_FILENO, "\n", textProblem));
    if (!printed) {
        std::cerr << "sprout-render: cannot write standard output: " << textProblem << '\n';
    }
    return drawn && printed ? 0 : failure;
}

// Standard output gets all of `text`, or the status says that it did not.
int printed(std::string_view text, int status) {
    std::string reason;
    if (!writeWhole(STDOUT_FILENO, text, reason)) {
        std::cerr << "sprout-render: cannot write standard output: " << reason << '\n';
        return failure;
    }
    return status;
}

// Lines written to std::cout go to `held` while it lives.
class standardOutputHeld {
  public:
    standardOutputHeld() : standard(std::cout.rdbuf(held.rdbuf())) {}
    ~standardOutputHeld() { std::cout.rdbuf(standard); }
    standardOutputHeld(const standardOutputHeld&) = delete;
    standardOutputHeld& operator=(const standardOutputHeld&) = delete;
    std::string text() const { return held.str(); }

  private:
    std::ostringstream held;
    std::streambuf* standard;
};

// The check's lines are held and written at once, so that losing them
// shows in the status.
int checkAndPrint(const std::string& path) {
    std::string lines;
    int status = 0;
    {
        const standardOutputHeld output;
        status = checkProgramFile(path);
        lines = output.text();
    }
    return printed(lines, status);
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
    if (options.help || options.version) {
        return printed(options.help ? std::string(renderUsage()) + "\n" + renderHelp()
                                    : "sprout-render " SPROUT_VERSION "\n",
                       0);
    }
    try {
        if (options.check) {
            return checkAndPrint(options.programFile);
        }
        return render(options);
    } catch (const std::bad_alloc&) {
        std::cerr << "sprout-render: out of memory\n";
        return failure;
    }
}

// A long headless session: thousands of frames with pointer motion and clicks
// over several programs, the sort of run that CI repeats under valgrind to
// find leaks and invalid accesses.
#include "tests/support/headless_viewer.h"
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int frames = 3000;
constexpr int framesPerProgram = 500;
constexpr int framesPerClick = 7;
// Clicks multiply branches; past this size the session starts the program
// over rather than spend its frames on one huge text.
constexpr std::size_t longestText = 50'000;

std::vector<std::string> programs() {
    std::vector<std::string> texts;
    for (const char* example : {"fractal-plant", "flowering-tree", "budding-plant", "frond"}) {
        std::string line;
        std::string reason;
        const std::string path = std::string(SPROUT_SOURCE_DIR "/examples/") + example + ".txt";
        if (!loadProgramText(path.c_str(), line, reason)) {
            ADD_FAILURE() << path << ": " << reason;
        }
        texts.push_back(line);
    }
    texts.push_back("{a:ao;:b;}a__o]a[[a");
    texts.push_back("{a:a[+a]a;}++++++" + std::string(2000, '|') + "ao");
    return texts;
}

// The pointer mostly lands on a drawn pixel, which lies close to the end of
// its segment, and now and then jumps anywhere the 16-bit motion coordinates
// reach.
class wanderingPointer {
  public:
    std::pair<int, int> next(const headlessViewer& viewer) {
        if (engine() % 20 == 0) {
            return {static_cast<int>(engine() % 65536), static_cast<int>(engine() % 65536)};
        }
        for (int tries = 0; tries < 4000; ++tries) {
            const int x = static_cast<int>(engine() % 512);
            const int y = static_cast<int>(engine() % 512);
            if (viewer.at(x, y) == 255) {
                return {x, y};
            }
        }
        return {255, 501};
    }

  private:
    std::mt19937 engine{99};
};

TEST(AppLongSession, ThousandsOfFramesWithMotionAndClicks) {
    const std::vector<std::string> texts = programs();
    headlessViewer viewer(texts[0]);
    wanderingPointer pointer;
    int clicks = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const std::string& program = texts[(frame / framesPerProgram) % texts.size()];
        if (frame % framesPerProgram == 0 || viewer.line.size() > longestText) {
            viewer.line = program;
        }
        const auto [x, y] = pointer.next(viewer);
        viewer.pushMotion(x, y);
        if (frame % framesPerClick == 0) {
            clicks += viewer.selection != 0 ? 1 : 0;
            viewer.pushButton(static_cast<std::uint8_t>(1 + frame % 5));
        }
        viewer.frame();
        ASSERT_EQ(viewer.quit, 0);
        ASSERT_EQ(viewer.line.compare(0, program.find('}') + 1, program, 0, program.find('}') + 1),
                  0)
            << "the rules block changed";
    }
    EXPECT_GT(clicks, 50) << "the session hardly ever rewrote anything";
    viewer.pushKey();
    viewer.frame();
    EXPECT_EQ(viewer.quit, 1);
}

} // namespace

// A click whose rewritten text cannot be had leaves the text as it was, says
// so on standard error, and the viewer goes on.
#include "tests/support/headless_viewer.h"

#include "tests/fuzz/allocation_cap.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

const std::string outOfMemory = "sprout: out of memory: the text stays as it was\n";

// The first segment ends at (255, 501): with the pointer there, the pass
// selects the "a" at index 7, and a click doubles every "a" from it on.
const std::string program = "{a:aa;}" + std::string(3000, 'a');

SDL_Event buttonPress() {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    return event;
}

class AppOutOfMemory : public testing::TestWithParam<std::size_t> {};

TEST_P(AppOutOfMemory, ClickKeepsTheTextAndTheViewerGoesOn) {
    headlessViewer viewer(program);
    viewer.pushMotion(255, 501);
    viewer.frame();
    ASSERT_EQ(viewer.selection, 7u);

    testing::internal::CaptureStderr();
    {
        const allocationCap cap(GetParam());
        handleEvent(buttonPress(), viewer.locals);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), outOfMemory);
    EXPECT_EQ(viewer.line, program);
    EXPECT_EQ(viewer.quit, 0);

    // The next frames draw the old text, and a click with memory to spare
    // rewrites it.
    viewer.frame();
    EXPECT_EQ(viewer.selection, 7u);
    viewer.pushButton();
    viewer.frame();
    EXPECT_EQ(viewer.line, "{a:aa;}" + std::string(6000, 'a'));
    EXPECT_EQ(viewer.quit, 0);
}

// Every allocation failing, and only those the size of the grown text.
INSTANTIATE_TEST_SUITE_P(Caps, AppOutOfMemory, testing::Values(std::size_t{0}, std::size_t{4096}),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return "at_" + std::to_string(info.param) + "_bytes";
                         });

TEST(AppOutOfMemory, FrameWithAFailedClickRunsToItsEnd) {
    headlessViewer viewer(program);
    viewer.pushMotion(255, 501);
    viewer.frame();
    ASSERT_EQ(viewer.selection, 7u);

    viewer.pushButton();
    testing::internal::CaptureStderr();
    {
        const allocationCap cap(4096);
        viewer.frame();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), outOfMemory);
    EXPECT_EQ(viewer.line, program);
    // The frame still drew the text, and the selection is the same.
    EXPECT_EQ(viewer.selection, 7u);
    EXPECT_EQ(viewer.at(255, 505), 48);
}

} // namespace

// Button presses in the frame loop: the rewrite at the selection on screen.
#include "grammar/grammar.h"
#include "tests/support/frame_expectation.h"
#include "tests/support/headless_viewer.h"

#include <gtest/gtest.h>

namespace {

// The only segment of "{a:aa;}a" (index 7) ends at (255, 501).
constexpr const char* growingText = "{a:aa;}a";
constexpr int segmentEndX = 255;
constexpr int segmentEndY = 501;

// A viewer whose last frame has selected index 7 with the pointer on its end.
struct AppClick : ::testing::Test {
    void SetUp() override {
        viewer.pushMotion(segmentEndX, segmentEndY);
        viewer.frame();
        ASSERT_EQ(viewer.selection, 7u);
    }
    headlessViewer viewer{growingText};
};

TEST_F(AppClick, PressRewritesAndTheNewTextIsDrawnInTheSameFrame) {
    viewer.pushButton();
    viewer.frame();
    EXPECT_EQ(viewer.line, "{a:aa;}aa");
    expectedFrame expected = renderFrame("{a:aa;}aa", segmentEndX, segmentEndY);
    EXPECT_EQ(viewer.picture(), expected.picture)
        << pictureDifferences(viewer.picture(), expected.picture);
    EXPECT_EQ(viewer.selection, expected.selection);
}

TEST_F(AppClick, TwoPressesInOneDrainRewriteTwiceAtTheSameIndex) {
    viewer.pushButton(SDL_BUTTON_LEFT);
    viewer.pushButton(SDL_BUTTON_WHEELDOWN);
    viewer.frame();
    EXPECT_EQ(viewer.line, rewriteBranch(rewriteBranch(growingText, 7), 7));
    EXPECT_EQ(viewer.line, "{a:aa;}aaaa");
}

TEST_F(AppClick, PressUsesTheSelectionOnScreenWhateverMotionPrecedesIt) {
    viewer.pushMotion(10, 10);
    viewer.pushButton(SDL_BUTTON_RIGHT);
    viewer.frame();
    EXPECT_EQ(viewer.line, "{a:aa;}aa");
    EXPECT_EQ(viewer.selection, 0u) << "the pointer has left the drawing";
}

TEST_F(AppClick, PressBehindAKeyPressStillRewrites) {
    viewer.pushKey();
    viewer.pushButton();
    viewer.frame();
    EXPECT_EQ(viewer.quit, 1);
    EXPECT_EQ(viewer.line, "{a:aa;}aa");
}

} // namespace

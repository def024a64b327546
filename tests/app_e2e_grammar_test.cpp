// Clicks in a real X window grow the drawing exactly as a headless rewrite
// of the selected branch followed by a drawing pass says.
#include "grammar/grammar.h"
#include "tests/support/frame_expectation.h"
#include "tests/support/x_session.h"
#include "viewer/viewer.h"

#include <gtest/gtest.h>

namespace {

const std::string viewer = SPROUT_BINARY_DIR "/app/sprout";
const std::string example = SPROUT_SOURCE_DIR "/examples/fractal-plant.txt";

TEST(AppWindowGrammar, ClicksRewriteTheSelectedBranch) {
    std::string text;
    std::string reason;
    ASSERT_TRUE(loadProgramText(example.c_str(), text, reason)) << reason;
    pixelPoint end{};
    ASSERT_TRUE(lastSegmentEnd(text, end)) << "the example draws no segment";
    xSession session;
    session.launch({viewer, example});
    session.movePointer(end.x, end.y);

    // A left click, then a wheel step: each press rewrites at the selection
    // of the picture on screen.
    for (int button : {1, 4}) {
        expectedFrame before = renderFrame(text, end.x, end.y);
        ASSERT_NE(before.selection, 0u);
        palettePicture shown = session.awaitPicture(before.picture);
        ASSERT_EQ(shown, before.picture) << pictureDifferences(shown, before.picture);

        session.click(button);
        text = rewriteBranch(text, before.selection);
    }
    palettePicture expected = renderFrame(text, end.x, end.y).picture;
    palettePicture shown = session.awaitPicture(expected);
    EXPECT_EQ(shown, expected) << pictureDifferences(shown, expected);

    session.pressKey();
    processResult result = session.finish();
    EXPECT_EQ(result.status, 0);
}

} // namespace

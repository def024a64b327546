// The viewer in a real X window against sprout-render: after every move and
// click the window shows, pixel for pixel, the picture that sprout-render
// draws for the same clicks with the pointer where the window's pointer is.
#include "tests/support/child_process.h"
#include "tests/support/frame_expectation.h"
#include "tests/support/png_reading.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/x_session.h"
#include "viewer/viewer.h"

#include <gtest/gtest.h>

namespace {

const std::string viewer = SPROUT_BINARY_DIR "/app/sprout";
const std::string renderer = SPROUT_BINARY_DIR "/tools/sprout-render";
const std::string example = SPROUT_SOURCE_DIR "/examples/fractal-plant.txt";

std::string spot(pixelPoint point) {
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

// What sprout-render shows after `clicks` with the pointer at `pointer`, and
// the program text it has grown by then.
struct rendered {
    palettePicture picture;
    std::string text;
};

rendered renderAfter(const std::vector<pixelPoint>& clicks, pixelPoint pointer) {
    temporaryDirectory directory;
    const std::string out = directory.path() + "/frame.png";
    std::vector<std::string> arguments = {renderer,       example,     out,
                                          "--print-text", "--pointer", spot(pointer)};
    for (const pixelPoint& click : clicks) {
        arguments.insert(arguments.end(), {"--click", spot(click)});
    }
    processResult result = runProcess(arguments);
    EXPECT_TRUE(result.exited && result.status == 0) << result.err;
    std::string text = result.out.substr(0, result.out.size() - 1);
    return {readIndexedPng(out).picture, text};
}

void expectWindowShows(xSession& session, const palettePicture& expected) {
    palettePicture shown = session.awaitPicture(expected);
    EXPECT_TRUE(shown == expected) << pictureDifferences(shown, expected);
}

TEST(AppWindowAgainstRender, WindowShowsWhatSproutRenderDrawsAfterEachStep) {
    std::string text;
    std::string reason;
    ASSERT_TRUE(loadProgramText(example.c_str(), text, reason)) << reason;
    pixelPoint first{};
    ASSERT_TRUE(lastSegmentEnd(text, first)) << "the example draws no segment";

    xSession session;
    session.launch({viewer, example});
    session.movePointer(first.x, first.y);
    rendered before = renderAfter({}, first);
    ASSERT_GT(before.picture.countOf(48), 0) << "the pointer is meant to be on a segment's end";
    expectWindowShows(session, before.picture);

    session.click(1);
    rendered grown = renderAfter({first}, first);
    ASSERT_NE(grown.text, before.text) << "the click is meant to rewrite";
    expectWindowShows(session, grown.picture);

    pixelPoint second{};
    ASSERT_TRUE(lastSegmentEnd(grown.text, second));
    session.movePointer(second.x, second.y);
    expectWindowShows(session, renderAfter({first}, second).picture);

    session.click(5);
    rendered wheeled = renderAfter({first, second}, second);
    ASSERT_NE(wheeled.text, grown.text);
    expectWindowShows(session, wheeled.picture);

    session.pressKey();
    processResult result = session.finish();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

} // namespace

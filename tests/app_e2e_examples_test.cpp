// The bundled examples in a real X window, pixel for pixel as a headless
// drawing pass draws them, with and without a highlighted segment.
#include "tests/support/frame_expectation.h"
#include "tests/support/x_session.h"
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

const std::string viewer = SPROUT_BINARY_DIR "/app/sprout";

// Directory iteration has no fixed order, so the names are sorted to keep the cases in the same
// order from run to run. A new .txt example gets both tests without a change here.
std::vector<std::string> bundledExamples() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SPROUT_SOURCE_DIR "/examples")) {
        if (entry.path().extension() == ".txt") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The expected picture is drawn from the text that the viewer's own loader returns for the same
// path. If loading fails, the viewer is not launched and the test body does not run.
struct AppWindowExample : ::testing::TestWithParam<std::string> {
    void SetUp() override {
        std::string path = SPROUT_SOURCE_DIR "/examples/" + GetParam() + ".txt";
        std::string reason;
        ASSERT_TRUE(loadProgramText(path.c_str(), text, reason)) << reason;
        session.launch({viewer, path});
    }

    void expectShown(int mouseX, int mouseY) {
        palettePicture expected = renderFrame(text, mouseX, mouseY).picture;
        palettePicture shown = session.awaitPicture(expected);
        EXPECT_EQ(shown, expected) << pictureDifferences(shown, expected);
    }

    std::string text;
    xSession session;
};

TEST_P(AppWindowExample, IsDrawnAsTheDrawingPassDrawsIt) {
    // No motion has reached the viewer yet: the pointer is taken at (0, 0).
    expectShown(0, 0);
}

TEST_P(AppWindowExample, SegmentUnderThePointerIsHighlighted) {
    pixelPoint end{};
    ASSERT_TRUE(lastSegmentEnd(text, end)) << "the example draws no segment";
    // The expectation is checked before the pointer moves: with no segment selected in it, a
    // window without a highlight would match as well.
    expectedFrame expected = renderFrame(text, end.x, end.y);
    ASSERT_NE(expected.selection, 0u);
    EXPECT_EQ(expected.picture.at(end.x, end.y), 48);

    session.movePointer(end.x, end.y);
    expectShown(end.x, end.y);
}

INSTANTIATE_TEST_SUITE_P(
    Bundled, AppWindowExample, ::testing::ValuesIn(bundledExamples()), [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a case name and refuses
        // duplicates, so stems such as a-b and a_b cannot both be used.
        std::string name = info.param;
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

} // namespace

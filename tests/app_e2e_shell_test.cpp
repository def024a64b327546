// The viewer in a real X window: the pointer circle and the two ways to end.
#include "tests/support/temporary_directory.h"
#include "tests/support/x_session.h"

#include <gtest/gtest.h>

namespace {

// Runs the real viewer on programs that draw nothing, so the pointer circle is all there is to
// see. The fixture writes its parameter to a file and launches the viewer on it before the test
// body starts. A test then compares awaited pictures or goes straight to a key press or close
// request, and leaves status and echo to the shared end check.
const std::string viewer = SPROUT_BINARY_DIR "/app/sprout";

// The 28 pixels of the radius-5 pointer circle in colour 3, as far as they
// fall on the surface, and nothing else.
palettePicture pointerCircleAlone(int x, int y) {
    // Mirroring (5, 0), (5, 1), (5, 2) and (4, 3) across both axes and the diagonal gives the
    // whole table: 4 + 3 * 8 = 28.
    const int offsets[28][2] = {{5, 0},   {-5, 0}, {5, 1},   {-5, 1},  {5, -1},  {-5, -1}, {5, 2},
                                {-5, 2},  {5, -2}, {-5, -2}, {4, 3},   {-4, 3},  {4, -3},  {-4, -3},
                                {3, 4},   {-3, 4}, {3, -4},  {-3, -4}, {2, 5},   {-2, 5},  {2, -5},
                                {-2, -5}, {1, 5},  {-1, 5},  {1, -5},  {-1, -5}, {0, 5},   {0, -5}};
    palettePicture picture{512, 512, std::vector<std::uint8_t>(512 * 512, 0)};
    for (const auto& offset : offsets) {
        int column = x + offset[0];
        int row = y + offset[1];
        // At (511, 3) the offset (5, 0) gives column 516, which unchecked would land in the next
        // row.
        if (column >= 0 && column < 512 && row >= 0 && row < 512) {
            picture.index[static_cast<std::size_t>(row) * 512 + column] = 3;
        }
    }
    return picture;
}

struct AppWindowShell : ::testing::TestWithParam<const char*> {
    void SetUp() override { session.launch({viewer, directory.write("program.txt", GetParam())}); }

    void expectCleanEnd() {
        processResult result = session.finish();
        EXPECT_FALSE(result.timedOut);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, std::string(GetParam()) + "\n");
    }

    // Declared before the session and so destroyed after it: the directory object outlives the
    // session that uses its file.
    temporaryDirectory directory;
    xSession session;
};

TEST_P(AppWindowShell, PointerCircleFollowsThePointer) {
    // Before any motion the circle is centred on the window's corner.
    palettePicture first = session.awaitPicture(pointerCircleAlone(0, 0));
    EXPECT_EQ(first, pointerCircleAlone(0, 0))
        << pictureDifferences(first, pointerCircleAlone(0, 0));
    for (auto [x, y] : {std::pair{100, 200}, std::pair{511, 3}, std::pair{250, 250}}) {
        session.movePointer(x, y);
        palettePicture expected = pointerCircleAlone(x, y);
        palettePicture shown = session.awaitPicture(expected);
        EXPECT_EQ(shown, expected) << pictureDifferences(shown, expected);
    }
    session.pressKey();
    expectCleanEnd();
}

TEST_P(AppWindowShell, KeyPressEndsTheRun) {
    // A modifier pressed on its own must count as a key press too.
    session.pressKey("Shift_L");
    expectCleanEnd();
}

TEST_P(AppWindowShell, CloseRequestEndsTheRun) {
    session.requestClose();
    expectCleanEnd();
}

// Test names may hold only letters, digits and underscores, so the index picks a name.
INSTANTIATE_TEST_SUITE_P(NothingToDraw, AppWindowShell, ::testing::Values("", "{}"),
                         [](const auto& info) { return info.index == 0 ? "Empty" : "NoRules"; });

} // namespace

// The frame loop headless: events, the pointer circle and the end of the run.
#include "tests/support/headless_viewer.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using offsets = std::set<std::pair<int, int>>;

// Where the radius-5 pointer circle lies around its centre.
const offsets pointerCircle = {{5, 0},   {-5, 0}, {5, 1},   {-5, 1},  {5, -1},  {-5, -1}, {5, 2},
                               {-5, 2},  {5, -2}, {-5, -2}, {4, 3},   {-4, 3},  {4, -3},  {-4, -3},
                               {3, 4},   {-3, 4}, {3, -4},  {-3, -4}, {2, 5},   {-2, 5},  {2, -5},
                               {-2, -5}, {1, 5},  {-1, 5},  {1, -5},  {-1, -5}, {0, 5},   {0, -5}};

// Every pixel that is not colour 0, as offsets from (x, y).
offsets drawnAround(const headlessViewer& viewer, int x, int y) {
    // The whole surface is scanned, so a stray pixel far from (x, y) also ends up in the set and
    // breaks the comparison. Taking offsets lets one table serve for any centre.
    offsets drawn;
    palettePicture picture = viewer.picture();
    for (int row = 0; row < picture.height; ++row) {
        for (int column = 0; column < picture.width; ++column) {
            if (picture.at(column, row) != 0) {
                // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a
                // function that returns a value.
                EXPECT_EQ(picture.at(column, row), 3) << "at " << column << ", " << row;
                drawn.insert({column - x, row - y});
            }
        }
    }
    return drawn;
}

TEST(AppFrame, PointerCircleStartsAtTheCornerClippedToEightPixels) {
    headlessViewer viewer;
    viewer.frame();
    // With the centre at (0, 0) only the offsets with no negative part fall on the surface, 8 of
    // the 28.
    EXPECT_EQ(drawnAround(viewer, 0, 0),
              (offsets{{5, 0}, {5, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}, {1, 5}, {0, 5}}));
    EXPECT_EQ(viewer.quit, 0);
}

TEST(AppFrame, MotionMovesThePointerCircleAndTheLatestMotionWins) {
    headlessViewer viewer;
    viewer.pushMotion(10, 400);
    // Both motions are queued before a single frame, which therefore has to take both and end at
    // (300, 200).
    viewer.pushMotion(300, 200);
    viewer.frame();
    EXPECT_EQ(viewer.mouseX, 300);
    EXPECT_EQ(viewer.mouseY, 200);
    EXPECT_EQ(drawnAround(viewer, 300, 200), pointerCircle);

    // The frame before clears what the last one drew.
    viewer.pushMotion(100, 100);
    viewer.frame();
    EXPECT_EQ(drawnAround(viewer, 100, 100), pointerCircle);
}

TEST(AppFrame, MotionCoordinatesAreWidenedWithoutSign) {
    headlessViewer viewer;
    // Read as signed 16-bit numbers these would come out as -1 and -25536.
    viewer.pushMotion(65535, 40000);
    viewer.frame();
    EXPECT_EQ(viewer.mouseX, 65535);
    EXPECT_EQ(viewer.mouseY, 40000);
    // The circle's leftmost column would be 65530, far off the surface, so all pixels keep colour
    // 0.
    EXPECT_EQ(viewer.picture().countOf(0), 512 * 512);
}

TEST(AppFrame, KeyPressAndQuitRequestEndTheRun) {
    for (bool key : {true, false}) {
        // A fresh viewer for each pass, since the quit flag set by the key press would spoil the
        // check for 0 in the second.
        headlessViewer viewer;
        viewer.frame();
        EXPECT_EQ(viewer.quit, 0);
        if (key) {
            viewer.pushKey();
        } else {
            viewer.pushQuit();
        }
        viewer.frame();
        EXPECT_EQ(viewer.quit, 1) << (key ? "key press" : "quit request");
    }
}

TEST(AppFrame, EventsBehindAKeyPressAreStillHandled) {
    headlessViewer viewer;
    viewer.pushKey();
    viewer.pushMotion(200, 300);
    // The motion sits between two events that each end the run, so the frame must not stop
    // handling events at the first of them.
    viewer.pushQuit();
    viewer.frame();
    EXPECT_EQ(viewer.quit, 1);
    EXPECT_EQ(viewer.mouseX, 200);
    EXPECT_EQ(viewer.mouseY, 300);
    // That frame's pointer circle is still drawn, though it is never shown.
    EXPECT_EQ(drawnAround(viewer, 200, 300), pointerCircle);
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0) << "the drain empties the queue";
}

TEST(AppFrame, OtherEventsChangeNothing) {
    // The rule turns "a" into "b", so a rewrite set off by mistake would show in the line as
    // "{a:b;}b".
    headlessViewer viewer("{a:b;}a");
    viewer.pushMotion(50, 60);
    viewer.frame();
    // The explicit Uint8 gives the list one element type, the same as that of the event's type
    // field. Apart from the type each event is zeroed.
    for (Uint8 type : {Uint8{SDL_KEYUP}, Uint8{SDL_MOUSEBUTTONUP}, Uint8{SDL_ACTIVEEVENT},
                       Uint8{SDL_VIDEOEXPOSE}, Uint8{SDL_USEREVENT}}) {
        SDL_Event event{};
        event.type = type;
        viewer.push(event);
    }
    viewer.frame();
    EXPECT_EQ(viewer.quit, 0);
    EXPECT_EQ(viewer.line, "{a:b;}a");
    EXPECT_EQ(viewer.mouseX, 50);
    EXPECT_EQ(viewer.mouseY, 60);
}

TEST(AppFrame, ButtonPressWithNothingSelectedChangesNothing) {
    // The first frame has had no drawing pass yet, so nothing is selected.
    headlessViewer viewer("{a:aa;}a");
    // In SDL 1.2 buttons 4 and 5 are the two wheel directions, so this covers clicks and wheel
    // steps. A rewrite would lengthen the line to "{a:aa;}aa".
    for (std::uint8_t button = 1; button <= 5; ++button) {
        viewer.pushButton(button);
    }
    viewer.frame();
    EXPECT_EQ(viewer.line, "{a:aa;}a");
    EXPECT_EQ(viewer.quit, 0);
}

} // namespace

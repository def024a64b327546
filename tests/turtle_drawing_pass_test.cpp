/*
 * Checks which shapes a drawing pass puts on the surface and which symbol it reports as lying
 * under the pointer. Each table row goes through drawingPass on one recording screen, while the
 * shape calls expected of it are made directly on a second one, and the two must agree in their
 * recorded writes and final bytes. Further tests count the pixels of small pictures, probe the
 * edges of the pointer's square and leave brackets unbalanced. The expected numbers follow from a
 * turtle that starts at (255, 511), heads up and has a length of 10.
 */
#include "tests/support/pixel_fixtures.h"
#include "tests/support/row_names.h"
#include "turtle/turtle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int side = 512;
constexpr std::uint8_t turtleColour = 255;
constexpr std::uint8_t highlight = 48;

// One call the pass is expected to make on a shape object.
struct shapeCall {
    // The kind decides what the numbers mean: a segment uses a to d as its two ends, a circle has
    // its centre in a and b and its radius in c, and a fill has only its starting point. Unused
    // numbers are 0.
    enum kind { segment, circle, fill } what;
    int a;
    int b;
    int c;
    int d;
    std::uint8_t colour;
};

shapeCall seg(int x1, int y1, int x2, int y2, std::uint8_t colour = turtleColour) {
    return {shapeCall::segment, x1, y1, x2, y2, colour};
}
shapeCall ring(int x, int y, int radius) {
    return {shapeCall::circle, x, y, radius, 0, turtleColour};
}
shapeCall flood(int x, int y) {
    return {shapeCall::fill, x, y, 0, 0, 85};
}

// A fresh 512 x 512 surface with shape objects whose writes are recorded.
class recordedScreen {
  public:
    recordedScreen()
        : plot(screen.surface()), get(screen.surface()), cercle(&plot), ligne(&plot),
          paint(&plot, &get, side, side) {}

    std::size_t pass(std::string_view text, int mouseX, int mouseY) {
        return drawingPass(text, mouseX, mouseY, cercle, ligne, paint);
    }

    // What the given calls write, made directly in the same order.
    void replay(const std::vector<shapeCall>& calls) {
        for (const shapeCall& call : calls) {
            switch (call.what) {
            case shapeCall::segment:
                ligne.draw(call.a, call.b, call.c, call.d, call.colour);
                break;
            case shapeCall::circle:
                // The drawer takes the colour before the radius, so c comes last here.
                cercle.draw(call.a, call.b, call.colour, call.c);
                break;
            case shapeCall::fill:
                paint.fill(call.a, call.b, call.colour, 0);
                break;
            }
        }
    }

    // Members are initialised in the order they are declared, so screen has to stay ahead of plot
    // and get, which are built from its surface, and those two ahead of the shape objects that are
    // given their addresses.
    memorySurface screen;
    recordingSurfacePloter plot;
    sdlGetPixel get;
    circleDrawer cercle;
    lineDrawer ligne;
    fillPainter paint;
};

struct passCase {
    const char* name;
    std::string text;
    int mouseX;
    int mouseY;
    std::vector<shapeCall> calls;
    // Byte index in the text of the symbol whose segment ends near the pointer. 0 stands for no
    // selection, which is why a segment drawn by the symbol at index 0 can be highlighted and
    // still not be reported.
    std::size_t selection;
};

std::string repeated(char symbol, std::size_t count) {
    return std::string(count, symbol);
}

const std::vector<passCase>& passCases() {
    // A plus adds 0.49 to the angle, so a length of 10 from (255, 491) reaches (250.29, 482.18),
    // cut to (250, 482). An "o" centres its circle half a length ahead and then moves a whole
    // length on: with length 15 from y 511, 503.5 is cut to 503, the radius 7.5 to 7, and the next
    // segment starts at 503 - 15 = 488. The literal with \xff is split in two because a hex escape
    // would take the following A as one more digit.
    static const std::vector<passCase> cases = {
        {"pointer far away",
         "{}aa[+a]a",
         0,
         0,
         {seg(255, 511, 255, 501), seg(255, 501, 255, 491), seg(255, 491, 250, 482),
          seg(255, 491, 255, 481)},
         0},
        {"pointer on the branch",
         "{}aa[+a]a",
         250,
         485,
         {seg(255, 511, 255, 501), seg(255, 501, 255, 491), seg(255, 491, 250, 482, highlight),
          seg(255, 491, 255, 481)},
         6},
        {"first of two ends under the pointer wins",
         "{}aa[+a]a",
         253,
         482,
         {seg(255, 511, 255, 501), seg(255, 501, 255, 491), seg(255, 491, 250, 482, highlight),
          seg(255, 491, 255, 481)},
         6},
        {"five pixels away is outside",
         "{}aa[+a]a",
         255,
         496,
         {seg(255, 511, 255, 501), seg(255, 501, 255, 491), seg(255, 491, 250, 482),
          seg(255, 491, 255, 481)},
         0},
        // The second segment's sums are (0.91, -0.48): both truncate to 0.
        {"signed comparison near the corner",
         "{}" + repeated('|', 5) + "a+" + repeated('|', 101) + "a",
         2,
         2,
         {seg(255, 511, 255, 476), seg(255, 476, 0, 0, highlight)},
         110},
        {"minus turns the other way", "{}-a", 0, 0, {seg(255, 511, 259, 502)}, 0},
        {"circle, fill and a step and a half",
         "{}aoa",
         0,
         0,
         {seg(255, 511, 255, 501), ring(255, 496, 5), flood(255, 496), seg(255, 486, 255, 476)},
         0},
        {"half step and radius truncate",
         "{}|oa",
         0,
         0,
         {ring(255, 503, 7), flood(255, 503), seg(255, 488, 255, 473)},
         0},
        {"narrower turn", "{}/+a", 0, 0, {seg(255, 511, 253, 501)}, 0},
        {"wider turn", "{}\\+a", 0, 0, {seg(255, 511, 247, 504)}, 0},
        {"negative length steps backwards", "{}___a", 0, 0, {seg(255, 511, 254, 516)}, 0},
        {"no outline: the fill takes all the background", "{}__o", 0, 0, {flood(255, 511)}, 0},
        {"index 0 is highlighted but never selected",
         "a{}_a",
         255,
         499,
         {seg(255, 511, 255, 501, highlight), seg(255, 501, 255, 496, highlight)},
         4},
        {"braces do not nest",
         "{x{y}a}a",
         255,
         491,
         {seg(255, 511, 255, 501), seg(255, 501, 255, 491, highlight)},
         7},
        {"unclosed brace ends the pass", "{}a{a", 255, 491, {seg(255, 511, 255, 501)}, 0},
        {"unclosed brackets", "{}[[a", 0, 0, {seg(255, 511, 255, 501)}, 0},
        {"a branch restores every value",
         "{}[|/+a]a",
         0,
         0,
         {seg(255, 511, 252, 496), seg(255, 511, 255, 501)},
         0},
        {"unmatched close keeps the root and its turn",
         "{}+]a",
         0,
         0,
         {seg(255, 511, 250, 502)},
         0},
        {"extra closes after a branch",
         "{}[a]]]a",
         0,
         0,
         {seg(255, 511, 255, 501), seg(255, 511, 255, 501)},
         0},
        {"other bytes do nothing",
         std::string("{}a}\x80\xff"
                     "A b\n\t0a"),
         0,
         0,
         {seg(255, 511, 255, 501), seg(255, 501, 255, 491)},
         0},
        {"empty text", "", 0, 0, {}, 0},
        {"deep brackets return to the root",
         "{}[|" + repeated('[', 300) + repeated(']', 300) + "a]a",
         0,
         0,
         {seg(255, 511, 255, 496), seg(255, 511, 255, 501)},
         0},
    };
    return cases;
}

class TurtleDrawingPass : public testing::TestWithParam<passCase> {};

TEST_P(TurtleDrawingPass, MakesExactlyTheExpectedShapeCalls) {
    const passCase& c = GetParam();
    recordedScreen actual;
    EXPECT_EQ(actual.pass(c.text, c.mouseX, c.mouseY), c.selection);
    recordedScreen expected;
    expected.replay(c.calls);
    // Comparing the sizes first gives a readable number on failure; the two checks below only say
    // that the contents differ.
    EXPECT_EQ(actual.plot.writes.size(), expected.plot.writes.size());
    EXPECT_TRUE(actual.plot.writes == expected.plot.writes);
    EXPECT_TRUE(actual.screen.bytes == expected.screen.bytes);
}

// Has to be in the namespace of passCase, where GoogleTest looks it up, so that a row is shown by
// its name and not as raw bytes.
void PrintTo(const passCase& row, std::ostream* out) {
    *out << row.name;
}

INSTANTIATE_TEST_SUITE_P(Symbols, TurtleDrawingPass, testing::ValuesIn(passCases()),
                         printedRowName{});

TEST(TurtleDrawingPassPicture, CircleFillsItsInsideAndKeepsItsOutline) {
    recordedScreen screen;
    screen.pass("{}ao", 0, 0);
    // Radius 5: 28 outline pixels, 69 inside; the segment's end (255, 501)
    // is on the outline.
    EXPECT_EQ(screen.screen.countOf(85), 69);
    // The segment covers 11 pixels, y 501 to 511. The one it shares with the outline is already
    // among the 28, which leaves 10.
    EXPECT_EQ(screen.screen.countOf(255), 28 + 10);
    EXPECT_EQ(screen.screen.at(255, 496), 85);
}

TEST(TurtleDrawingPassPicture, NoOutlineFillCoversTheWholeBackground) {
    recordedScreen screen;
    screen.pass("{}__o", 0, 0);
    // Two "_" take the length from 10 to 0, so no circle bounds the fill and it reaches 512 x 512
    // pixels.
    EXPECT_EQ(screen.screen.countOf(85), side * side);
}

TEST(TurtleDrawingPassPicture, FillStopsAtEarlierDrawingAndLaterDrawingCoversIt) {
    // A zero length leaves the fill's start on the segment's end: no fill.
    recordedScreen onSegment;
    onSegment.pass("{}a__o", 0, 0);
    EXPECT_EQ(onSegment.screen.countOf(85), 0);

    // After the branch the segment runs through the filled circle and covers
    // the nine inside pixels of its column.
    recordedScreen covered;
    covered.pass("{}[o]a", 0, 0);
    EXPECT_EQ(covered.screen.countOf(85), 69 - 9);
    EXPECT_EQ(covered.screen.at(255, 506), 255);
    EXPECT_EQ(covered.screen.at(254, 506), 85);
}

TEST(TurtleDrawingPassPicture, PointerSquareIsStrictOnBothAxes) {
    // Segments up the middle end at y 501, 491, 481 (indices 2, 3, 4).
    const struct {
        int mouseX;
        int mouseY;
        std::size_t selection;
    } cases[] = {
        {255, 505, 2}, {255, 506, 0}, {255, 497, 2}, {255, 496, 0}, {255, 495, 3}, {255, 486, 0},
        {255, 485, 4}, {259, 501, 2}, {260, 501, 0}, {251, 501, 2}, {250, 501, 0}, {255, 476, 0},
    };
    // The distance has to be below 5 on x and on y. At y 505 the end at 501 is 4 away and index 2
    // is selected; y 496 is 5 away from both 501 and 491, so nothing is.
    for (const auto& c : cases) {
        recordedScreen screen;
        EXPECT_EQ(screen.pass("{}aaa", c.mouseX, c.mouseY), c.selection)
            << c.mouseX << ", " << c.mouseY;
    }
}

TEST(TurtleDrawingPassLifetime, UnbalancedTextsReleaseEveryState) {
    // Run under the sanitizers, a leaked or overrun state fails here.
    recordedScreen screen;
    EXPECT_EQ(screen.pass("{}" + repeated('[', 5000) + "a", 0, 0), 0u);
    EXPECT_EQ(screen.pass("{}" + repeated(']', 100) + "[a" + repeated('[', 70), 0, 0), 0u);
    // Goes up to depth 65, back to 63 and on to 263, so states are released and then needed again
    // around depth 64.
    EXPECT_EQ(screen.pass(repeated('[', 65) + "]]" + repeated('[', 200), 0, 0), 0u);
}

} // namespace

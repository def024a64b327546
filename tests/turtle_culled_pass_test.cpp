// The culled pass against a literal pass that walks every symbol with heap
// states: the same selection, the same calls in the same order through
// clipped drawers and through drawers that make every call, and the same
// picture through the surface's own stores. The texts are made to fool a
// bound on where a branch can go.
#include "tests/support/pixel_fixtures.h"
#include "tests/support/random_text.h"
#include "tests/support/row_names.h"
#include "turtle/turtle.h"
#include "turtle/turtle_arithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int side = 512;

struct point {
    int x;
    int y;
};

// Every symbol acted on as it comes, each state on the heap; nothing is
// skipped. `ends` collects the end of every segment.
std::size_t literalPass(std::string_view text, int mouseX, int mouseY, circleDrawer& cercle,
                        lineDrawer& ligne, fillPainter& paint, std::vector<point>* ends = nullptr) {
    auto* current = new turtleState();
    current->x = 255;
    current->y = 511;
    current->colour = 255;
    current->length = 10.0f;
    current->angle = 3.1415f;
    current->angleStep = 0.49f;
    current->lengthStep = 5.0f;
    std::size_t selection = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        switch (text[index]) {
        case '[':
            current = new turtleState(current);
            break;
        case ']':
            if (turtleState* below = current->getPrevious()) {
                delete current;
                current = below;
            }
            break;
        case 'a': {
            const turtleState start(current);
            current->forward();
            std::uint8_t colour = current->colour;
            const std::int64_t x = current->x;
            const std::int64_t y = current->y;
            if (selection == 0 && mouseX - 5 < x && x < mouseX + 5 && mouseY - 5 < y &&
                y < mouseY + 5) {
                colour = 48;
                selection = index;
            }
            ligne.draw(start.x, start.y, current->x, current->y, colour);
            if (ends != nullptr) {
                ends->push_back({current->x, current->y});
            }
            break;
        }
        case 'o':
            current->length = static_cast<float>(current->length / 2.0);
            current->forward();
            cercle.draw(current->x, current->y, current->colour,
                        truncateSaturated(current->length));
            paint.fill(current->x, current->y, current->colour & 0x55, 0);
            current->length = current->length + current->length;
            current->forward();
            break;
        case '{':
            while (index + 1 < text.size() && text[index + 1] != '}') {
                ++index;
            }
            ++index;
            break;
        default:
            changeState(*current, text[index]);
            break;
        }
    }
    while (current != nullptr) {
        turtleState* below = current->getPrevious();
        delete current;
        current = below;
    }
    return selection;
}

using passUnderTest = std::function<std::size_t(circleDrawer&, lineDrawer&, fillPainter&)>;

struct drawnPass {
    std::size_t selection;
    std::vector<pixelWrite> writes;
    std::vector<std::uint8_t> bytes;
};

// Through recording drawers: told the surface's size, or making every call.
drawnPass drawRecorded(bool clipped, const passUnderTest& pass) {
    memorySurface screen;
    recordingSurfacePloter plot(screen.surface());
    sdlGetPixel get(screen.surface());
    circleDrawer cercle = clipped ? circleDrawer(&plot, side, side) : circleDrawer(&plot);
    lineDrawer ligne = clipped ? lineDrawer(&plot, side, side) : lineDrawer(&plot);
    fillPainter paint(&plot, &get, side, side);
    const std::size_t selection = pass(cercle, ligne, paint);
    return {selection, std::move(plot.writes), screen.bytes};
}

// Through the surface's own pixel objects, which the shapes store through.
drawnPass drawStored(const passUnderTest& pass) {
    memorySurface screen;
    sdlPutPixel plot(screen.surface());
    sdlGetPixel get(screen.surface());
    circleDrawer cercle(&plot, side, side);
    lineDrawer ligne(&plot, side, side);
    fillPainter paint(&plot, &get, side, side);
    const std::size_t selection = pass(cercle, ligne, paint);
    return {selection, {}, screen.bytes};
}

passUnderTest literal(std::string_view text, int mouseX, int mouseY) {
    return [=](circleDrawer& cercle, lineDrawer& ligne, fillPainter& paint) {
        return literalPass(text, mouseX, mouseY, cercle, ligne, paint);
    };
}

passUnderTest culled(std::string_view text, const branchFacts& facts, int mouseX, int mouseY) {
    return [=, &facts](circleDrawer& cercle, lineDrawer& ligne, fillPainter& paint) {
        return culledDrawingPass(text, facts, mouseX, mouseY, cercle, ligne, paint);
    };
}

// Counts the failures, so that a table stops after the first few.
int expectLikeLiteral(std::string_view text, const branchFacts& facts, int mouseX, int mouseY) {
    int failures = 0;
    const auto check = [&](const drawnPass& actual, const drawnPass& expected, const char* how) {
        const bool same = actual.selection == expected.selection &&
                          actual.writes == expected.writes && actual.bytes == expected.bytes;
        if (!same) {
            ++failures;
            ADD_FAILURE() << how << " at pointer (" << mouseX << ", " << mouseY << "): selection "
                          << actual.selection << " for " << expected.selection << ", "
                          << actual.writes.size() << " writes for " << expected.writes.size()
                          << "; text " << std::string(text.substr(0, 120));
        }
    };
    const drawnPass clippedLiteral = drawRecorded(true, literal(text, mouseX, mouseY));
    check(drawRecorded(true, culled(text, facts, mouseX, mouseY)), clippedLiteral,
          "clipped recorders");
    check(drawRecorded(false, culled(text, facts, mouseX, mouseY)),
          drawRecorded(false, literal(text, mouseX, mouseY)), "every call recorded");
    drawnPass picture = clippedLiteral;
    picture.writes.clear();
    check(drawStored(culled(text, facts, mouseX, mouseY)), picture, "surface stores");
    return failures;
}

std::vector<point> segmentEnds(std::string_view text) {
    std::vector<point> ends;
    ploter none;
    getter nothing;
    circleDrawer cercle(&none, 0, 0);
    lineDrawer ligne(&none, 0, 0);
    fillPainter paint(&none, &nothing, 0, 0);
    literalPass(text, -1000, -1000, cercle, ligne, paint, &ends);
    return ends;
}

bool justOutside(const point& end) {
    const bool near = end.x > -5 && end.x < side + 4 && end.y > -5 && end.y < side + 4;
    const bool inside = end.x >= 0 && end.x < side && end.y >= 0 && end.y < side;
    return near && !inside;
}

// Off the plant, on the window's corners and edges, on some segment ends, and
// on the edge beside every end that lies just outside, which is still under
// the pointer there.
std::vector<point> pointersFor(std::string_view text) {
    std::vector<point> pointers{{-1000, -1000}, {0, 0}, {511, 511}, {0, 300}, {511, 100}};
    const std::vector<point> ends = segmentEnds(text);
    const std::size_t step = std::max<std::size_t>(1, ends.size() / 6);
    for (std::size_t at = 0; at < ends.size(); ++at) {
        if (at % step == 0 || justOutside(ends[at])) {
            pointers.push_back(
                {std::clamp(ends[at].x, 0, side - 1), std::clamp(ends[at].y, 0, side - 1)});
        }
    }
    return pointers;
}

std::string times(std::size_t count, std::string_view piece) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// Branches of a few hundred bytes are walked whole without a look at their
// bound; spaces, which draw nothing, make every branch long enough to be
// looked at.
std::string withLongBranches(std::string_view text) {
    std::string padded;
    for (const char symbol : text) {
        padded += symbol;
        if (symbol == '[') {
            padded += std::string(300, ' ');
        }
    }
    return padded;
}

struct trickyText {
    const char* name;
    std::string text;
};

// The root walks 100 steps up, to y -489, before each branch.
const std::string aboveTheWindow = "{}" + times(100, "a");

const std::vector<trickyText>& trickyTexts() {
    static const std::vector<trickyText> texts = {
        {"a branch that walks back with a negative step",
         aboveTheWindow + "[" + times(10, "_") + times(15, "a") + "]a"},
        {"a branch that turns round", aboveTheWindow + "[" + times(6, "+") + times(60, "a") + "]a"},
        {"an unclosed branch", aboveTheWindow + "[" + times(10, "_") + times(15, "a")},
        {"a close inside braces closes nothing",
         aboveTheWindow + "[{]}" + times(10, "_") + times(15, "a") + "]" + times(5, "a")},
        {"an open inside braces opens nothing",
         aboveTheWindow + "{[}[" + times(10, "_") + times(15, "a") + "]" + times(5, "a")},
        {"braces that run to the end", aboveTheWindow + "[" + times(10, "_") + "{]" + "a"},
        {"stray closes at the root",
         "{}]]" + times(60, "a") + "]][" + times(12, "_") + times(10, "a") + "]]a"},
        // From far below the window, one step of 500185 pixels lands in it.
        {"10^5 length changes before a move",
         "{}" + times(20001, "_") + times(5, "a") + "[" + times(120036, "|") + "a]a"},
        {"length changes in a closed branch do not count after it",
         aboveTheWindow + "[[" + times(20, "|") + "]" + times(10, "_") + times(15, "a") + "]a"},
        {"a deep path through closed branches", aboveTheWindow + "[" + times(10, "_") + "[a][aa]" +
                                                    times(5, "[a]a") + "[[[aaaa]]]" +
                                                    times(3, "a") + "]a"},
        // Heading left, the root ends a few pixels past the left edge.
        {"blossoms past the edge",
         "{}+++" + times(26, "a") + "[------o]" + "[--o]" + "[|||o]" + "[" + times(6, "_") + "o]a"},
        {"segments that end just past the edges",
         "{}+++" + times(25, "a") + "[a][+a][-a]" + "[" + times(6, "-") + "a]"},
        // From (255, -104) the branch's one step of 100, nearly straight
        // down, ends at (265, -4): off the window, out of reach of the
        // drawers, but under a pointer on the window's top edge.
        {"an end just past the top edge under the pointer",
         "{}|" + times(41, "a") + "[/" + times(19, "-") + times(17, "|") + "a]a"},
        // 10^5 "|" and 4300 steps take the root past -2^31, where y saturates.
        {"steps so large that the coordinates saturate",
         "{}" + times(100000, "|") + times(4300, "a") + "[+a][" + times(100002, "_") + "a]a"},
        {"a plant that leaves the window and comes back",
         "{}" + times(30, "a[+a[-a][+oa]]a[-a[+a]]") + "[" + times(9, "_") +
             times(30, "a[+a][-a]") + "]"},
        {"wider and narrower turns", aboveTheWindow + "[" + times(10, "\\") + times(6, "+") +
                                         times(60, "a") + "][" + times(6, "/") + "+" +
                                         times(70, "a") + "]"},
    };
    return texts;
}

class TurtleCulledPass : public testing::TestWithParam<trickyText> {};

TEST_P(TurtleCulledPass, DrawsAndSelectsAsTheLiteralPass) {
    const std::string text = withLongBranches(GetParam().text);
    const branchFacts facts(text);
    int failures = 0;
    for (const point pointer : pointersFor(text)) {
        failures += expectLikeLiteral(text, facts, pointer.x, pointer.y);
        if (failures >= 3) {
            return;
        }
    }
}

void PrintTo(const trickyText& row, std::ostream* out) {
    *out << row.name;
}

INSTANTIATE_TEST_SUITE_P(Tricky, TurtleCulledPass, testing::ValuesIn(trickyTexts()),
                         printedRowName{});

// Random brackets, braces, turns and length changes after a start that takes
// the root off the window on one side or another.
TEST(TurtleCulledPassRandom, DrawsAndSelectsAsTheLiteralPass) {
    const std::vector<std::string> starts = {"{}",
                                             "{}" + times(60, "a"),
                                             "{}+++" + times(28, "a"),
                                             "{}---" + times(28, "a"),
                                             "{}___" + times(40, "a"),
                                             "{}" + times(8, "|") + "+" + times(10, "a")};
    randomText random(22);
    int failures = 0;
    for (int round = 0; round < 600 && failures < 3; ++round) {
        const std::string picked = starts[static_cast<std::size_t>(round) % starts.size()] +
                                   random.pick("aaaao++--||__[[[]]]{}/\\", 10, 160);
        const std::string text = round % 3 == 0 ? picked : withLongBranches(picked);
        const branchFacts facts(text);
        const std::vector<point> pointers = pointersFor(text);
        const point pointer = pointers[static_cast<std::size_t>(
            random.number(0, static_cast<int>(pointers.size()) - 1))];
        failures += expectLikeLiteral(text, facts, pointer.x, pointer.y);
    }
}

TEST(TurtleBranchFacts, FollowTheBracketsThatThePassFollows) {
    const std::string pad(300, ' ');
    struct factsCase {
        std::string text;
        // open, close, inner, path moves, path length changes
        std::vector<branchFacts::branch> branches;
    } cases[] = {
        {"{}[" + pad + "aa[" + pad + "aaa]a]", {{2, 611, 1, 5, 0}, {305, 609, 0, 3, 0}}},
        // A short branch has no entry, but the path through it counts.
        {"[" + pad + "a[aa]a]", {{0, 307, 0, 3, 0}}},
        {"[o]a[]", {}},
        {"{[}[" + pad + "a{]}a]]", {{3, 309, 0, 2, 0}}},
        {"][" + pad + "a[" + pad + "a", {{1, 605, 1, 2, 0}, {303, 605, 0, 1, 0}}},
        {"[" + pad + "|[" + pad + "__a]|a]", {{0, 609, 1, 1, 3}, {302, 606, 0, 1, 2}}},
        {"[" + pad + "o{a", {{0, 304, 0, 3, 0}}},
    };
    for (const factsCase& c : cases) {
        const branchFacts facts(c.text);
        const std::vector<branchFacts::branch>& made = facts.branches();
        ASSERT_EQ(made.size(), c.branches.size()) << c.text;
        for (std::size_t at = 0; at < made.size(); ++at) {
            const branchFacts::branch& want = c.branches[at];
            EXPECT_EQ(made[at].open, want.open) << c.text << " branch " << at;
            EXPECT_EQ(made[at].close, want.close) << c.text << " branch " << at;
            EXPECT_EQ(made[at].inner, want.inner) << c.text << " branch " << at;
            EXPECT_EQ(made[at].pathMoves, want.pathMoves) << c.text << " branch " << at;
            EXPECT_EQ(made[at].pathLengthChanges, want.pathLengthChanges)
                << c.text << " branch " << at;
        }
    }
}

TEST(TurtleBranchFacts, CacheMakesThemAgainWhenTheTextChangesInPlace) {
    // The same buffer and the same size: only the bytes tell the change.
    std::string text =
        withLongBranches(aboveTheWindow + "[" + times(10, "_") + times(15, "a") + "]a");
    branchFactsCache cache;
    const auto drawCached = [&](circleDrawer& cercle, lineDrawer& ligne, fillPainter& paint) {
        return cachedDrawingPass(text, cache, 255, 300, cercle, ligne, paint);
    };
    EXPECT_EQ(drawStored(drawCached).bytes, drawStored(literal(text, 255, 300)).bytes);
    const char* const buffer = text.data();
    text[aboveTheWindow.size()] = 'a';
    text[aboveTheWindow.size() + 1] = '[';
    ASSERT_EQ(text.data(), buffer);
    const drawnPass expected = drawStored(literal(text, 255, 300));
    const drawnPass actual = drawStored(drawCached);
    EXPECT_EQ(actual.selection, expected.selection);
    EXPECT_TRUE(actual.bytes == expected.bytes);
}

TEST(TurtleBranchFacts, FactsOfAnotherTextAreNotUsed) {
    // Facts made for a text of another size leave the pass uncut, not wrong.
    const std::string text =
        withLongBranches(aboveTheWindow + "[" + times(10, "_") + times(15, "a") + "]a");
    const branchFacts other("{}[a]");
    EXPECT_TRUE(drawStored(culled(text, other, 255, 300)).bytes ==
                drawStored(literal(text, 255, 300)).bytes);
}

} // namespace

// The page's C interface: the same pictures and texts as the core gives for
// the same opens, moves and presses, the share link, and undo within budget.
#include "grammar/grammar.h"
#include "viewer/viewer.h"
#include "web/share_fragment.h"
#include "web/sprout_api.h"
#include "web/web_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Holds both kinds of line end. They are dropped from the text that is drawn but kept in the
// source that a link carries.
const std::string fractalPlant = "{x:a+[[x]-x]-a[-ax]+x;a:aa;}\r\na+[[x]-x]-a[-ax]+x\n";

// Owns one handle of the C interface and deletes it at the end of the scope. It must not be
// copied, or the same handle would be deleted twice.
struct session {
    sprout_session* s = sprout_new();
    ~session() { sprout_delete(s); }

    int open(const std::string& bytes) {
        // Input passes in two steps: sprout_input gives room for the stated number of bytes, and
        // the open call then reads that many from it. The size goes along separately, so zero
        // bytes are allowed.
        std::memcpy(sprout_input(s, bytes.size()), bytes.data(), bytes.size());
        return sprout_open(s, bytes.size());
    }
    int openFragment(const std::string& fragment) {
        std::memcpy(sprout_input(s, fragment.size()), fragment.data(), fragment.size());
        // Returns 1 when the plant is open, 2 when the link names an example whose text still has
        // to be supplied, and 0 when it cannot be read.
        return sprout_open_fragment(s, fragment.size());
    }
    std::string text() const {
        // The size comes as a floating-point number, hence the cast, and is used in place of a
        // terminating zero.
        return std::string(sprout_text(s), static_cast<std::size_t>(sprout_text_size(s)));
    }
    std::vector<unsigned char> picture() const {
        const unsigned char* pixels = sprout_picture(s);
        // One byte for each pixel, copied out so that the result does not depend on later calls to
        // the session.
        return std::vector<unsigned char>(pixels, pixels + 512 * 512);
    }
};

std::vector<unsigned char> pictureOf(const offscreenFrame& frame) {
    return std::vector<unsigned char>(frame.pixels(), frame.pixels() + 512 * 512);
}

// What sprout-render does for --grow, --click and --pointer.
struct reference {
    std::string line;
    offscreenFrame frame;
    std::ostringstream complaints;

    // Takes the raw bytes of a program, joins the lines and grows the result; with grow 0 the text
    // is just the joined lines.
    explicit reference(const std::string& bytes, unsigned long grow) {
        joinProgramLines(bytes, line);
        growWholeString(line, grow, "sprout", complaints);
    }
    void grow(unsigned long generations) {
        growWholeString(line, generations, "sprout", complaints);
    }
    void click(int x, int y) { clickAt(line, x, y, frame, "sprout", complaints); }
};

TEST(WebApi, PicturesAndTextsAreTheCoresForTheSameSteps) {
    session page;
    ASSERT_EQ(page.open(fractalPlant), 1);
    reference core(fractalPlant, 0);
    EXPECT_EQ(page.text(), core.line);
    core.frame.drawWithoutPointer(core.line);
    EXPECT_EQ(page.picture(), pictureOf(core.frame));

    // Presses along the stem; some hit a segment, some nothing.
    const std::vector<std::pair<int, int>> spots = {{255, 501}, {255, 480}, {10, 10}, {250, 460}};
    for (const auto& [x, y] : spots) {
        sprout_move(page.s, x, y);
        // The result is left unchecked because a press that hits nothing is part of the test; the
        // texts are compared instead.
        sprout_press(page.s);
        core.click(x, y);
        // Stops at the first difference, as later presses would start from different texts.
        ASSERT_EQ(page.text(), core.line) << x << "," << y;
    }
    sprout_move(page.s, 300, 300);
    core.frame.drawWithPointer(core.line, 300, 300);
    EXPECT_EQ(page.picture(), pictureOf(core.frame));
    // After the picture has been taken nothing is left to redraw, and moving to the same pixel
    // must not change that.
    EXPECT_EQ(sprout_stale(page.s), 0);
    sprout_move(page.s, 300, 300);
    EXPECT_EQ(sprout_stale(page.s), 0) << "a move to the same pixel draws nothing new";
}

TEST(WebApi, ClickSymbolsAreWhatThePressGives) {
    session page;
    page.open("{a:aa-[-a+a+a]+[+a-a-a];}a");
    EXPECT_EQ(sprout_click_symbols(page.s), -1) << "no pointer, no selection";
    sprout_move(page.s, 255, 501);
    ASSERT_NE(sprout_selection(page.s), 0);
    // The length that the whole text would have after the click, asked for before the press so
    // that the two can be compared.
    const double promised = sprout_click_symbols(page.s);
    const std::string before = page.text();
    const std::size_t at = static_cast<std::size_t>(sprout_selection(page.s));
    ASSERT_EQ(sprout_press(page.s), 1);
    EXPECT_EQ(sprout_text_size(page.s), promised);
    EXPECT_EQ(page.text(), rewriteBranch(before, at)) << "the press reuses the preview's text";
    ASSERT_EQ(sprout_undo(page.s), 1);
    EXPECT_EQ(page.text(), before);

    // A preview of a click that changes nothing: the press adds no step.
    page.open("{b:c;}a");
    sprout_move(page.s, 255, 501);
    // The text has 7 characters and no rule for "a", so the click would leave it at 7.
    EXPECT_EQ(sprout_click_symbols(page.s), 7);
    EXPECT_EQ(sprout_press(page.s), 0);
    EXPECT_EQ(sprout_can_redo(page.s), 0);
    // Goes back over the open itself to the text from before it. Had the idle press added a step,
    // this undo would only give "{b:c;}a" again.
    ASSERT_EQ(sprout_undo(page.s), 1);
    EXPECT_EQ(page.text(), before);
}

TEST(WebApi, ShareLinkReopensTheSamePlant) {
    session page;
    page.open(fractalPlant);
    sprout_move(page.s, 255, 501);
    sprout_press(page.s);
    sprout_move(page.s, 250, 450);
    sprout_press(page.s); // nothing there: no click in the link
    sprout_move(page.s, 255, 501);
    sprout_press(page.s);
    const std::string link = sprout_share(page.s);
    // The cut at 30 characters falls inside an escape, which is why the expected text ends in
    // "%5".
    EXPECT_EQ(link.substr(0, 30), "text=%7Bx%3Aa%2B%5B%5Bx%5D-x%5");
    EXPECT_NE(link.find("%0D%0A"), std::string::npos) << "line ends travel as bytes";

    session opened;
    // The leading "#" of a page address is accepted.
    ASSERT_EQ(opened.openFragment("#" + link), 1) << sprout_message(opened.s);
    EXPECT_EQ(opened.text(), page.text());
    EXPECT_EQ(std::string(sprout_source(opened.s)), fractalPlant);
    EXPECT_EQ(
        std::string(sprout_command(page.s, "plant.txt", "plant.png")),
        "sprout-render plant.txt plant.png --click 255,501 --click 255,501 --pointer 255,501");
}

TEST(WebApi, FragmentGrowsAndClicksInTheOrderGivenAsTheRenderToolDoes) {
    const std::string text = "text=%7Ba%3Aaa%3B%7Da%5Ba%5D";
    struct row {
        // A number other than 0 is a growth by that many generations and its spot is ignored; 0
        // marks a click at the spot. A growth of 0 therefore cannot be written as a step.
        std::string recipe;
        // The same steps as sprout-render runs them: a growth, or a click.
        std::vector<std::pair<unsigned long, std::pair<int, int>>> steps;
        // The recipe as the session writes it back, where neighbouring growths are added up and
        // neighbouring clicks joined: grow 1, 0 and 2 become 3. Growths with a click between them
        // stay apart, since the click acts on the text as it is at that moment.
        std::string written;
        std::string command;
    };
    const std::vector<row> rows = {
        {"&grow=3&clicks=255,501;250,470",
         {{3, {}}, {0, {255, 501}}, {0, {250, 470}}},
         "&grow=3&clicks=255,501;250,470",
         " --grow 3 --click 255,501 --click 250,470"},
        {"&clicks=255,501&grow=3",
         {{0, {255, 501}}, {3, {}}},
         "&clicks=255,501&grow=3",
         " --click 255,501 --grow 3"},
        {"&grow=2&clicks=255,501&grow=1&clicks=250,470;255,501",
         {{2, {}}, {0, {255, 501}}, {1, {}}, {0, {250, 470}}, {0, {255, 501}}},
         "&grow=2&clicks=255,501&grow=1&clicks=250,470;255,501",
         " --grow 2 --click 255,501 --grow 1 --click 250,470 --click 255,501"},
        // Growths in a row are one; so are clicks, and nothing adds nothing.
        {"&grow=1&grow=0&grow=2&clicks=255,501&clicks=&clicks=250,470",
         {{3, {}}, {0, {255, 501}}, {0, {250, 470}}},
         "&grow=3&clicks=255,501;250,470",
         " --grow 3 --click 255,501 --click 250,470"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.recipe);
        session page;
        ASSERT_EQ(page.openFragment(text + r.recipe), 1) << sprout_message(page.s);
        reference core("{a:aa;}a[a]", 0);
        for (const auto& [grow, spot] : r.steps) {
            grow != 0 ? core.grow(grow) : core.click(spot.first, spot.second);
        }
        EXPECT_EQ(page.text(), core.line);
        EXPECT_EQ(std::string(sprout_share(page.s)), text + r.written);
        // The recipe is the link with its text left empty, for use where the source is kept
        // elsewhere.
        EXPECT_EQ(std::string(sprout_recipe(page.s)), "text=" + r.written);
        EXPECT_EQ(std::string(sprout_command(page.s, "p.txt", "p.png")),
                  "sprout-render p.txt p.png" + r.command);
    }
}

TEST(WebApi, GrowthsPastSixtyFourBitsStayApartInTheLink) {
    const std::string link = "text=a&grow=18446744073709551615&grow=1&clicks=1,2&grow=5";
    sharedPlant plant;
    std::string problem;
    ASSERT_TRUE(readShareFragment(link, plant, problem)) << problem;
    // The first growth is already the largest 64-bit number, so adding the 1 would wrap round to 0
    // and the two are kept as separate entries. There are three entries for four parts, because
    // the click shares one with a growth.
    ASSERT_EQ(plant.recipe.size(), 3u);
    EXPECT_EQ(plant.recipe[0].grow, UINT64_MAX);
    EXPECT_EQ(plant.recipe[1].grow, 1u);
    EXPECT_EQ(writeShareFragment("a", plant.recipe), link);
    EXPECT_EQ(renderCommandLine("a.txt", "a.png", plant.recipe, canvasSpot{3, 4}),
              "sprout-render a.txt a.png --grow 18446744073709551615 --grow 1 --click 1,2 "
              "--grow 5 --pointer 3,4");
}

TEST(WebApi, OpeningAPlantTellsEachGenerationOfAllItsGrowths) {
    webSession session;
    plantRecipe recipe;
    addGrowth(recipe, 3);
    addClick(recipe, {255, 501});
    addGrowth(recipe, 2);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> told;
    // The callback gets the generations done so far and the total over both growths, 3 + 2 = 5.
    // The count runs on across the click, which is not counted itself.
    session.openPlant("{a:ab;}a", recipe, [&](std::uint64_t grown, std::uint64_t asked) {
        told.push_back({grown, asked});
    });
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> expected = {
        {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}};
    EXPECT_EQ(told, expected);
    // Each generation and the click turn the "a" into "ab", so 3 + 1 + 2 steps leave one "a" and
    // six "b".
    EXPECT_EQ(session.text(), "{a:ab;}abbbbbb") << "three growths, the click, two more";
}

TEST(WebApi, EveryByteSurvivesTheLink) {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) {
        bytes += static_cast<char>(byte);
    }
    sharedPlant plant;
    std::string problem;
    ASSERT_TRUE(readShareFragment(writeShareFragment(bytes, {}), plant, problem));
    EXPECT_EQ(plant.text, bytes);
    // Letters, digits and "-._~" stay as they are. A space becomes %20 and a plus %2B, so neither
    // can be mistaken for the other.
    EXPECT_EQ(writeShareFragment("aZ09-._~ +", {}), "text=aZ09-._~%20%2B");
}

TEST(WebApi, FragmentsThatCannotBeRead) {
    // In turn: nothing at all, no text, an escape cut short, an escape that is not hexadecimal, an
    // unknown key, a negative count, a count of 2^64, a click without its y, a coordinate too
    // large, two example names with characters that are not allowed, and a text together with an
    // example.
    const std::vector<std::string> broken = {"",
                                             "grow=2",
                                             "text=%4",
                                             "text=%G1",
                                             "text=a&x=1",
                                             "text=a&grow=-1",
                                             "text=a&grow=18446744073709551616",
                                             "text=a&clicks=1",
                                             "text=a&clicks=1,65536",
                                             "example=../secret",
                                             "example=a.b",
                                             "text=a&example=bush"};
    for (const std::string& fragment : broken) {
        session page;
        const std::string before = page.text();
        EXPECT_EQ(page.openFragment(fragment), 0) << fragment;
        // rfind with position 0 looks only at the start, so this checks that the message begins
        // with these words.
        EXPECT_EQ(std::string(sprout_message(page.s)).rfind("cannot open the link: ", 0), 0u);
        EXPECT_EQ(page.text(), before);
    }
    session page;
    EXPECT_EQ(page.openFragment("example=fractal-plant"), 2);
    // With the result 2 the message holds the name of the example that is wanted.
    EXPECT_STREQ(sprout_message(page.s), "fractal-plant");
}

TEST(WebApi, ExampleNamedByTheLinkGrowsAndClicksAsTheLinkSays) {
    session page;
    ASSERT_EQ(page.openFragment("example=bush&grow=2&clicks=255,501"), 2);
    const std::string bush = "{a:aa-[-a+a+a]+[+a-a-a];}\na\n";
    std::memcpy(sprout_input(page.s, bush.size()), bush.data(), bush.size());
    // The growth and the click from the link are held back until the example's text arrives, and
    // are then applied to it.
    ASSERT_EQ(sprout_open_example(page.s, bush.size()), 1);
    reference core(bush, 2);
    core.click(255, 501);
    EXPECT_EQ(page.text(), core.line);
    // The first call used up what the link had asked for, so the second has nothing to open.
    EXPECT_EQ(sprout_open_example(page.s, bush.size()), 0) << "only once per link";
}

TEST(WebApi, SavedFileLoadsAsTheSameText) {
    // A text that ends in a carriage return is the hard case: a line feed written straight after
    // it would make the two a line end, and loading would drop both.
    for (const std::string text : {"{a:aa;}a", "{a:b;}a\r", "", "\r", "{a:b;}a\rb"}) {
        session page;
        page.open(text); // without a line end a last carriage return stays
        const char* file = sprout_saved_file(page.s);
        std::string loaded;
        joinProgramLines(
            std::string(file, static_cast<std::size_t>(sprout_saved_file_size(page.s))), loaded);
        EXPECT_EQ(loaded, page.text()) << text;
    }
}

TEST(WebApi, HugeGrowEndsExactlyWhenTheTextSettlesOrRepeats) {
    // Past the 32 bits of a WebAssembly unsigned long too.
    const struct {
        const char* fragment;
        const char* text;
    } cases[] = {
        {"text=%7Ba%3Ab%3B%7Da&grow=18446744073709551615", "{a:b;}b"},
        {"text=%7Ba%3Ab%3B%7Da&grow=8589934592", "{a:b;}b"},
        {"text=%7Ba%3Aa%3B%7Da&grow=4294967297", "{a:a;}a"},
        // Cycles of period 2 and 3: the exact generation, whatever the count.
        {"text=%7Ba%3Ab%3Bb%3Aa%3B%7Da&grow=18446744073709551615", "{a:b;b:a;}b"},
        {"text=%7Ba%3Ab%3Bb%3Aa%3B%7Da&grow=8589934592", "{a:b;b:a;}a"},
        {"text=%7Ba%3Ab%3Bb%3Ac%3Bc%3Aa%3B%7Da&grow=18446744073709551615", "{a:b;b:c;c:a;}a"},
        {"text=%7Ba%3Ab%3Bb%3Ac%3Bc%3Aa%3B%7Da&grow=4294967297", "{a:b;b:c;c:a;}c"},
    };
    for (const auto& c : cases) {
        session page;
        ASSERT_EQ(page.openFragment(c.fragment), 1) << c.fragment;
        EXPECT_EQ(page.text(), c.text) << c.fragment;
    }
}

TEST(WebApi, PressBesideTheCanvasIsClampedToItsEdge) {
    session page;
    page.open(fractalPlant);
    sprout_move(page.s, -36, 700);
    sprout_press(page.s);
    const std::string command = sprout_command(page.s, "p.txt", "p.png");
    // -36 becomes 0 and 700 becomes 511. No segment ends near that corner, so the press leaves no
    // click in the command.
    EXPECT_EQ(command, "sprout-render p.txt p.png --pointer 0,511");
}

TEST(WebApi, PlantReopensFromItsSourceAndRecipe) {
    session page;
    page.open(fractalPlant);
    sprout_move(page.s, 255, 501);
    ASSERT_EQ(sprout_press(page.s), 1);
    const std::string recipe = sprout_recipe(page.s);
    EXPECT_EQ(recipe, "text=&clicks=255,501");
    const std::string text = page.text();
    EXPECT_EQ(sprout_share_size(page.s), std::string(sprout_share(page.s)).size());

    session again;
    const std::string input = fractalPlant + recipe;
    std::memcpy(sprout_input(again.s, input.size()), input.data(), input.size());
    // Source and recipe lie one after the other in the same input. The first number says where the
    // source ends and the second where the whole input does.
    ASSERT_EQ(sprout_open_plant(again.s, fractalPlant.size(), input.size()), 1);
    EXPECT_EQ(again.text(), text);
    EXPECT_EQ(std::string(sprout_share(again.s)), std::string(sprout_share(page.s)));
}

TEST(WebApi, LinkClicksSelectAsAFrameDoesEverywhere) {
    // Clicks over a grid of the whole canvas and past its edges, on plants
    // with fills, circles and segments off the canvas: each selects and
    // rewrites as a frame with the pointer there does.
    const std::string plants[] = {"{a:aa-[-a+a+a]+[+a-a-a];}a", "{x:a[+xo]-[-x_o];}x[x]",
                                  "{a:a[+a]a[-a]a;}aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
    for (const std::string& plant : plants) {
        std::string clicks;
        reference expected(plant, 2);
        // 26 rows of 20 spots make 520 clicks. abs folds the negative starts back, so -20 is
        // clicked as 20, while 531 on x and 555 on y lie past the last pixel, 511.
        for (int y = -20; y < 560; y += 23) {
            for (int x = -20; x < 560; x += 29) {
                expected.click(std::abs(x), std::abs(y));
                clicks += (clicks.empty() ? "" : ";") + std::to_string(std::abs(x)) + "," +
                          std::to_string(std::abs(y));
            }
        }
        session page;
        page.open(plant);
        // The page has only opened the plant, so its link is the bare text, and growth and clicks
        // are added in the order in which the reference ran them.
        const std::string link = std::string(sprout_share(page.s)) + "&grow=2&clicks=" + clicks;
        session again;
        ASSERT_EQ(again.openFragment(link), 1);
        EXPECT_EQ(again.text(), expected.line) << plant;
        // Guards against a grid that misses everywhere, where the comparison above would hold
        // without testing a click.
        EXPECT_NE(expected.line, reference(plant, 2).line) << "some clicks hit";
    }
}

TEST(WebApi, SelectionAtIsTheFramesWithoutMovingThePointer) {
    session page;
    page.open("{}aa[+a]a");
    sprout_move(page.s, 0, 0);
    // The spots of the drawing pass's own examples, and one off the canvas.
    const struct {
        int x, y;
        double selection;
    } cases[] = {{250, 485, 6}, {253, 482, 6}, {255, 481, 8}, {0, 0, 0}, {255, 600, 0}};
    // At (253, 482) the ends of symbols 6 and 8 are both near and the earlier one is given. At
    // (255, 481) the end of symbol 6 at x 250 is 5 away, which is outside, so symbol 8 is
    // selected.
    for (const auto& c : cases) {
        EXPECT_EQ(sprout_selection_at(page.s, c.x, c.y), c.selection) << c.x << "," << c.y;
    }
    EXPECT_EQ(sprout_selection(page.s), 0) << "the pointer stayed at 0,0";
}

TEST(WebApi, GrowAllIsOneMoreGenerationAtEveryStepAndKeptInOrder) {
    session page;
    ASSERT_EQ(page.openFragment("text=%7Ba%3Aa%5B%2Ba%5D%3B%7Da&grow=2"), 1);
    ASSERT_EQ(sprout_grow_all(page.s), 1);
    reference core("{a:a[+a];}a", 3);
    EXPECT_EQ(page.text(), core.line);
    // The new generation is added to the growth the link ended with, so 2 becomes 3.
    EXPECT_STREQ(sprout_share(page.s), "text=%7Ba%3Aa%5B%2Ba%5D%3B%7Da&grow=3");
    ASSERT_EQ(sprout_undo(page.s), 1);
    EXPECT_EQ(page.text(), reference("{a:a[+a];}a", 2).line);
    ASSERT_EQ(sprout_redo(page.s), 1);

    sprout_move(page.s, 255, 501);
    ASSERT_EQ(sprout_press(page.s), 1);
    core.click(255, 501);
    const std::string clicked = page.text();
    ASSERT_EQ(clicked, core.line);
    ASSERT_EQ(sprout_grow_all(page.s), 1);
    core.grow(1);
    EXPECT_EQ(page.text(), core.line);
    // After a click a growth starts a new entry, and the next one adds to that entry.
    EXPECT_STREQ(sprout_recipe(page.s), "text=&grow=3&clicks=255,501&grow=1");
    ASSERT_EQ(sprout_grow_all(page.s), 1);
    EXPECT_STREQ(sprout_recipe(page.s), "text=&grow=3&clicks=255,501&grow=2");
    // Undo takes back one generation at a time, although the recipe shows the two as a single
    // growth.
    ASSERT_EQ(sprout_undo(page.s), 1);
    ASSERT_EQ(sprout_undo(page.s), 1);
    EXPECT_EQ(page.text(), clicked);
    EXPECT_STREQ(sprout_recipe(page.s), "text=&grow=3&clicks=255,501");

    page.open("{a:b;}b");
    EXPECT_EQ(sprout_grow_all(page.s), 0) << "a text that settled grows no step";
    EXPECT_EQ(sprout_can_redo(page.s), 0);
}

TEST(WebApi, UndoAndRedoWalkClicksAndOpens) {
    session page;
    page.open("{a:aa;}a");
    EXPECT_EQ(sprout_can_undo(page.s), 0) << "the empty start is no step to go back to";
    sprout_move(page.s, 255, 501);
    ASSERT_EQ(sprout_press(page.s), 1);
    const std::string grown = page.text();
    // Opening another plant is itself a step, so the first undo returns to the grown text and the
    // second to the plant before the press.
    page.open("{a:ab;}a");
    ASSERT_EQ(sprout_undo(page.s), 1);
    EXPECT_EQ(page.text(), grown);
    ASSERT_EQ(sprout_undo(page.s), 1);
    EXPECT_EQ(page.text(), "{a:aa;}a");
    ASSERT_EQ(sprout_redo(page.s), 1);
    EXPECT_EQ(page.text(), grown);
    // A new step drops what could be redone.
    sprout_press(page.s);
    // The press was made on the grown text after one redo, so the later open of "{a:ab;}a" can no
    // longer be reached.
    EXPECT_EQ(sprout_can_redo(page.s), 0);
    EXPECT_EQ(std::string(sprout_share(page.s)), "text=%7Ba%3Aaa%3B%7Da&clicks=255,501;255,501");
}

TEST(WebApi, CheckTellsTheLikelyMistakesOfTheSource) {
    session page;
    page.open("{a:a[+a]a;}\na[-a]a\n");
    EXPECT_STREQ(sprout_check(page.s), "");
    page.open("{a->a[+a]a;}\na\n");
    // The message starts with line and column: the rule begins in column 2, just after the brace.
    EXPECT_STREQ(sprout_check(page.s),
                 "1:2: rule \"a->a[+a]a\" has no \":\": the rules from here on are "
                 "misread; write it \"a:a[+a]a\"\n");
}

} // namespace

// sprout-render run as a real process: its command line, its pictures decoded
// back with libpng, and the text that its clicks grow.
#include "grammar/grammar.h"
#include "tests/support/child_process.h"
#include "tests/support/exit_expectation.h"
#include "tests/support/file_contents.h"
#include "tests/support/frame_expectation.h"
#include "tests/support/headless_viewer.h"
#include "tests/support/png_reading.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// Starts the renderer with various arguments and checks its exit status, both output streams and
// the files it leaves. Expected pictures and texts are worked out inside the test process by
// renderFrame, lastSegmentEnd and rewriteBranch, so the tool is compared with the shared drawing
// and grammar code. Status 2 means bad arguments, 1 a file that cannot be read or written, and 0
// success, which includes growth cut short by lack of memory. Tests that need files make them in a
// temporary directory of their own and share only the constants and render.
const std::string renderer = SPROUT_BINARY_DIR "/tools/sprout-render";
// Has to match the tool's usage text to the letter: the test for bad arguments compares everything
// after the first line of the error with it.
const std::string usage =
    "usage: sprout-render FILE OUT.png [--grow N | --click X,Y]... [--pointer X,Y] [--scale K]"
    " [--print-text]\n"
    "       sprout-render FILE OUT.gif [--delay MS] [same options]\n"
    "       sprout-render --check FILE\n"
    "       sprout-render --help | --version\n";

// Segments, a branch, and an "o" whose fill the pointer circle may bound.
const std::string plant = "{a:a[+a]a;}a[+a]a[-ao]|a";

// Takes the arguments by value, so putting the program name in front leaves the caller's list as
// it was. An empty list runs the renderer with no arguments at all.
processResult render(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), renderer);
    return runProcess(arguments);
}

TEST(ToolsRender, BadArgumentsAreRefusedWithUsage) {
    temporaryDirectory directory;
    const std::string file = directory.write("plant.txt", plant);
    const std::string out = directory.path() + "/out.png";
    // Covers missing and surplus file names, options without a value, malformed numbers and
    // points, values out of range and an unknown option. The scale cases sit at the limits: 0 and
    // 9 are refused here, while FailedWriteLeavesNoPartialPicture gets past the argument check
    // with 8.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {file},
        {file, out, "extra"},
        {file, out, "--grow"},
        {file, out, "--grow", "-1"},
        {file, out, "--grow", "two"},
        {file, out, "--click", "10"},
        {file, out, "--click", "10,"},
        {file, out, "--click", "1,2,3"},
        {file, out, "--click", "-1,5"},
        {file, out, "--pointer", "65536,0"},
        {file, out, "--scale", "0"},
        {file, out, "--scale", "9"},
        {file, out, "--scale", "2x"},
        {file, out, "--colour"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        processResult result = render(arguments);
        expectExit(result, 2);
        EXPECT_EQ(result.out, "");
        ASSERT_EQ(result.err.rfind("sprout-render: ", 0), 0u) << result.err;
        // The first line names the problem and the rest must be exactly the usage. If there were
        // no line break, npos + 1 wraps to 0 and the whole message is compared, which fails
        // cleanly instead of throwing.
        const std::size_t firstLineEnd = result.err.find('\n');
        EXPECT_EQ(result.err.substr(firstLineEnd + 1), usage);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// Help that was asked for is a success, so it goes to standard output with status 0. Only the
// beginning is compared, which leaves the tool room to print more after the usage.
TEST(ToolsRender, HelpPrintsTheUsage) {
    processResult result = render({"--help"});
    expectExit(result, 0);
    EXPECT_EQ(result.out.substr(0, usage.size()), usage);
    EXPECT_EQ(result.err, "");
}

TEST(ToolsRender, UnreadableProgramFileIsReportedLikeTheViewer) {
    temporaryDirectory directory;
    const std::string out = directory.path() + "/out.png";
    const std::string missing = directory.path() + "/missing.txt";
    // The first pair spells out its type so that the second can be written in plain braces. The
    // directory is a case of its own because it exists and still cannot be read as a program.
    for (const auto& [path, reason] :
         {std::pair<std::string, std::string>{missing, "No such file or directory"},
          {directory.path(), "Is a directory"}}) {
        processResult result = render({path, out});
        expectExit(result, 1);
        EXPECT_EQ(result.err, "sprout-render: cannot open " + path + ": " + reason + "\n");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(ToolsRender, PictureIsTheWindowsFrameInIndexedPngWithTheDefaultPalette) {
    temporaryDirectory directory;
    const std::string file = directory.write("plant.txt", plant);
    const std::string out = directory.path() + "/out.png";
    pixelPoint end{};
    ASSERT_TRUE(lastSegmentEnd(plant, end));
    // The pointer sits two pixels right of and one above the end of the last segment, close enough
    // to select it.
    const expectedFrame expected = renderFrame(plant, end.x + 2, end.y - 1);
    // Guards the test itself: without a selected segment and its index 48 in the expected picture,
    // the comparison below would pass without ever covering the highlight.
    ASSERT_NE(expected.selection, 0u) << "the pointer is meant to highlight a segment";
    ASSERT_GT(expected.picture.countOf(48), 0);

    processResult result = render(
        {file, out, "--pointer", std::to_string(end.x + 2) + "," + std::to_string(end.y - 1)});
    expectExit(result, 0);
    EXPECT_EQ(result.out, "");
    const indexedPng png = readIndexedPng(out);
    // Equal indices alone do not settle the file format, so the bit depth and colour type are
    // checked as well.
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_TRUE(png.picture == expected.picture)
        << pictureDifferences(png.picture, expected.picture);

    // The palette is the one SDL gives the window, entry for entry.
    headlessViewer viewer;
    // The palette belongs to the viewer's screen, so viewer has to outlive the loop that reads it.
    const SDL_Palette* window = viewer.screen->format->palette;
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->ncolors, 256);
    ASSERT_EQ(png.palette.size(), 256u);
    // Each entry is compared with two sources, the palette SDL set up and defaultPaletteColour, so
    // a change to either one is noticed.
    for (int index = 0; index < 256; ++index) {
        SCOPED_TRACE(index);
        const rgbColour cube = defaultPaletteColour(static_cast<std::uint8_t>(index));
        EXPECT_EQ(png.palette[index].red, window->colors[index].r);
        EXPECT_EQ(png.palette[index].green, window->colors[index].g);
        EXPECT_EQ(png.palette[index].blue, window->colors[index].b);
        EXPECT_EQ(png.palette[index].red, cube.red);
        EXPECT_EQ(png.palette[index].green, cube.green);
        EXPECT_EQ(png.palette[index].blue, cube.blue);
    }
}

// plant.substr(11) drops the rules {a:a[+a]a;}, which are eleven characters long, and keeps only
// the plant, since the text here starts with an empty rule block of its own.
TEST(ToolsRender, WithoutPointerThereIsNoCircleAndNoHighlight) {
    temporaryDirectory directory;
    // Segments that end far beyond the right edge and below the bottom edge
    // still cross the window, so a pointer parked there would show.
    const std::string text = "{}a[---" + std::string(398, '|') + "a][-----" +
                             std::string(100, '|') + "a]" + plant.substr(11);
    const std::string file = directory.write("plant.txt", text);
    const std::string out = directory.path() + "/out.png";
    processResult result = render({file, out});
    expectExit(result, 0);
    const palettePicture picture = readIndexedPng(out).picture;
    // A point far outside the window stands in for having no pointer.
    const palettePicture expected = renderFrame(text, -1000, -1000).picture;
    EXPECT_TRUE(picture == expected) << pictureDifferences(picture, expected);
    // Index 3 is the pointer circle and 48 appears when a segment is selected; neither may occur.
    EXPECT_EQ(picture.countOf(3), 0);
    EXPECT_EQ(picture.countOf(48), 0);
    EXPECT_GT(picture.countOf(255), 0);
}

TEST(ToolsRender, ScaleEnlargesEveryPixelToABlock) {
    temporaryDirectory directory;
    const std::string file = directory.write("plant.txt", plant);
    const std::string one = directory.path() + "/one.png";
    const std::string three = directory.path() + "/three.png";
    expectExit(render({file, one, "--pointer", "255,501"}), 0);
    // The pointer has the same coordinates in both runs, and the large picture must equal the
    // small one enlarged. --pointer therefore counts window pixels before scaling, whatever
    // --scale is.
    expectExit(render({file, three, "--scale", "3", "--pointer", "255,501"}), 0);
    const palettePicture small = readIndexedPng(one).picture;
    const palettePicture large = readIndexedPng(three).picture;
    EXPECT_EQ(large.width, 3 * 512);
    EXPECT_EQ(large.height, 3 * 512);
    EXPECT_TRUE(large == enlargePicture(small, 3));
}

TEST(ToolsRender, FailedWriteLeavesNoPartialPicture) {
    temporaryDirectory directory;
    const std::string file = directory.write("plant.txt", plant);
    const std::string old = directory.write("old.png", "the previous picture");
    // Taken before the first failing run, so that any file a failed run leaves behind shows up in
    // the comparison at the end.
    const std::set<std::string> before = namesIn(directory.path());

    // A file size limit breaks the write half way (the shell ignores the
    // signal so that the write itself fails).
    processResult tooLarge =
        runProcess({"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\"", renderer,
                    file, old, "--scale", "8", "--grow", "3"});
    expectExit(tooLarge, 1);
    // Only the beginning of the message is compared, so the wording of the reason is left open.
    EXPECT_EQ(tooLarge.err.rfind("sprout-render: cannot write " + old + ": ", 0), 0u)
        << tooLarge.err;
    EXPECT_EQ(contentsOf(old), "the previous picture");

    // A directory in the way fails only at the rename, after a full write.
    std::filesystem::create_directory(directory.path() + "/taken.png");
    processResult taken = render({file, directory.path() + "/taken.png"});
    expectExit(taken, 1);

    processResult nowhere = render({file, directory.path() + "/missing/out.png"});
    expectExit(nowhere, 1);
    EXPECT_EQ(nowhere.err, "sprout-render: cannot write " + directory.path() +
                               "/missing/out.png: No such file or directory\n");

    // The directory this test made itself is the only new name allowed.
    std::set<std::string> after = before;
    after.insert("taken.png");
    EXPECT_EQ(namesIn(directory.path()), after) << "no temporary file is left behind";
}

TEST(ToolsRender, PrintedTextFollowsTheRewritesOfGrowthAndClicks) {
    temporaryDirectory directory;
    // Line breaks, CRLF among them, mean nothing in a program text.
    const std::string file = directory.write("plant.txt", "{a:a[+a]a;\r\n+a:-a;}\na[+a]a");
    // The same program without its line breaks: this is the form in which the tool prints it.
    const std::string start = "{a:a[+a]a;+a:-a;}a[+a]a";
    // Selection 0 rewrites the whole text once. In a[+a]a the outer segments each become a[+a]a,
    // while +a matches the second rule and becomes -a, giving a[+a]a[-a]a[+a]a.
    const std::string grown = rewriteBranch(start, 0);
    ASSERT_EQ(grown, "{a:a[+a]a;+a:-a;}a[+a]a[-a]a[+a]a");

    // The first click lands near the end of the last segment, the second far
    // from every segment, the third near the new last segment.
    pixelPoint end{};
    ASSERT_TRUE(lastSegmentEnd(grown, end));
    // A copy, so it keeps its value when end is overwritten for the third click.
    const pixelPoint first{end.x + 1, end.y + 3};
    const std::size_t firstSelection = renderFrame(grown, first.x, first.y).selection;
    ASSERT_NE(firstSelection, 0u);
    // Each click has to be predicted on the text as it stands at that moment, because every
    // rewrite moves the segments that the next click can hit.
    const std::string clicked = rewriteBranch(grown, firstSelection);
    // The second click must hit nothing, so that it tests a click that leaves the text alone.
    ASSERT_EQ(renderFrame(clicked, 20, 20).selection, 0u);
    ASSERT_TRUE(lastSegmentEnd(clicked, end));
    const std::size_t thirdSelection = renderFrame(clicked, end.x, end.y).selection;
    ASSERT_NE(thirdSelection, 0u);
    const std::string expected = rewriteBranch(clicked, thirdSelection);

    const auto spot = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    // --print-text stands between two clicks on purpose: wherever it is given, the text is printed
    // once, after all the steps.
    processResult result = render({file, directory.path() + "/out.png", "--grow", "1", "--click",
                                   spot(first.x, first.y), "--click", "20,20", "--print-text",
                                   "--click", spot(end.x, end.y)});
    expectExit(result, 0);
    EXPECT_EQ(result.out, expected + "\n");
    EXPECT_EQ(result.err, "");
    // The third click must have changed the text, or the test could not tell whether it was
    // carried out.
    EXPECT_NE(expected, clicked);

    // Growth and clicks run in the order given; growths in a row add up.
    const std::string out = directory.path() + "/steps.png";
    const std::string clickedGrown = rewriteBranch(clicked, 0);
    // Predicts a click at the first spot. Selection 0 has to be handled here, because a click that
    // hits nothing changes nothing, while rewriteBranch with 0 would grow the whole text.
    const auto clickOn = [&](const std::string& text) {
        const std::size_t selection = renderFrame(text, first.x, first.y).selection;
        return selection == 0 ? text : rewriteBranch(text, selection);
    };
    // Each row pairs the steps with the text they must print. A growth of 0 between two others
    // adds nothing.
    const std::vector<std::pair<std::vector<std::string>, std::string>> orders = {
        {{"--grow", "2"}, rewriteBranch(grown, 0)},
        {{"--grow", "1", "--grow", "0", "--grow", "1"}, rewriteBranch(grown, 0)},
        {{"--grow", "1", "--click", spot(first.x, first.y), "--grow", "1"}, clickedGrown},
        {{"--click", spot(first.x, first.y), "--grow", "1"}, rewriteBranch(clickOn(start), 0)},
        {{"--grow", "1", "--click", spot(first.x, first.y), "--grow", "1", "--click",
          spot(first.x, first.y)},
         clickOn(clickedGrown)},
    };
    for (const auto& [steps, text] : orders) {
        SCOPED_TRACE(::testing::PrintToString(steps));
        std::vector<std::string> arguments = {file, out, "--print-text"};
        arguments.insert(arguments.end(), steps.begin(), steps.end());
        processResult ordered = render(arguments);
        expectExit(ordered, 0);
        EXPECT_EQ(ordered.out, text + "\n");
        EXPECT_EQ(ordered.err, "");
    }

    // Once a generation changes nothing, no later one does: any count ends.
    const std::string settles = directory.write("settles.txt", "{a:b;}a[a]");
    // One generation turns a[a] into b[b], and no rule applies to b. The largest 64-bit count must
    // therefore stop early with that text.
    processResult many = render({settles, directory.path() + "/many.png", "--grow",
                                 "18446744073709551615", "--print-text"});
    expectExit(many, 0);
    EXPECT_EQ(many.out, "{a:b;}b[b]\n");
}

TEST(ToolsRender, RewriteOutOfMemoryKeepsTheTextAndStopsGrowing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit leaves AddressSanitizer no room to start";
#endif
    // Every bush segment becomes eight, so ten generations cannot fit in
    // 300 MB of address space: the first rewrite that fails keeps the text,
    // says so once, and no later generation is tried.
    temporaryDirectory directory;
    // One a becomes a text with eight, so ten generations would need 8 to the power of 10, over a
    // billion segments.
    const std::string file = directory.write("bush.txt", "{a:aa-[-a+a+a]+[+a-a-a];}a");
    const std::string out = directory.path() + "/out.png";
    processResult result = runProcess({"/bin/sh", "-c", "ulimit -v 300000; exec \"$0\" \"$@\"",
                                       renderer, file, out, "--grow", "10", "--print-text"});
    // Running out of memory is not a failure of the run: the last complete text is still printed
    // and drawn. The exact comparison of the error output also proves that the message comes only
    // once.
    expectExit(result, 0);
    EXPECT_EQ(result.err, "sprout-render: out of memory: the text stays as it was\n");
    std::string expected = "{a:aa-[-a+a+a]+[+a-a-a];}a";
    int generations = 0;
    // How many generations fit depends on the machine, so the loop grows the expected text until
    // it is as long as the printed one. The added 1 is the line break after the printed text.
    while (generations < 10 && expected.size() + 1 < result.out.size()) {
        expected = rewriteBranch(expected, 0);
        ++generations;
    }
    EXPECT_LT(generations, 10);
    // Compared inside EXPECT_TRUE, so a mismatch reports a byte count and not texts that may be
    // megabytes long.
    EXPECT_TRUE(result.out == expected + "\n") << "printed " << result.out.size() << " bytes";
    EXPECT_NO_THROW(readIndexedPng(out));
}

} // namespace

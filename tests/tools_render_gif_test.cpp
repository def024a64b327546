// sprout-render's animated GIF decoded frame by frame with giflib, against
// the PNG that sprout-render writes for the same step.
#include "tests/support/child_process.h"
#include "tests/support/png_reading.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <gif_lib.h>

#include <filesystem>
#include <memory>

namespace {

// Runs the renderer as a separate process on small programs, reads the GIF back into frames of
// palette indices, and builds each expected frame by asking the same renderer for a PNG. decodeGif
// turns a file into frames, delays and palette; pngOf supplies one still picture for a list of
// options; expectFramesAre compares the two sequences. The GIF is thus held to the PNG output and
// not to stored pictures, so a change to drawing that both formats share does not show here. What
// is pinned is the choice and order of frames, their delays, and the limits on growth.
const std::string renderer = SPROUT_BINARY_DIR "/tools/sprout-render";

// Lets unique_ptr close the GIF on every way out of decodeGif. unique_ptr never calls it on null,
// so a failed open needs no check here.
struct closeGif {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// frames and delays run in parallel, one entry for each image in the file. palette is the GIF's
// global colour map; colour maps of single images are not looked at. All three stay empty when the
// file cannot be read.
struct decodedGif {
    std::vector<palettePicture> frames;
    std::vector<int> delays; // hundredths of a second
    std::vector<rgbColour> palette;
};

// Reports an unreadable file as a test failure and returns an empty result, so callers must check
// sizes before they index into it. Everything is copied out, because giflib's memory goes away
// with gif on return.
decodedGif decodeGif(const std::string& path) {
    int error = 0;
    std::unique_ptr<GifFileType, closeGif> gif(DGifOpenFileName(path.c_str(), &error));
    decodedGif decoded;
    // The order matters: the open is checked before DGifSlurp reads the whole file through the
    // handle, and the colour map is looked at only after that.
    if (!gif || DGifSlurp(gif.get()) != GIF_OK || gif->SColorMap == nullptr) {
        ADD_FAILURE() << "not a readable GIF: " << path;
        return decoded;
    }
    for (int index = 0; index < gif->SColorMap->ColorCount; ++index) {
        const GifColorType colour = gif->SColorMap->Colors[index];
        decoded.palette.push_back({colour.Red, colour.Green, colour.Blue});
    }
    for (int image = 0; image < gif->ImageCount; ++image) {
        const SavedImage& saved = gif->SavedImages[image];
        palettePicture picture;
        picture.width = saved.ImageDesc.Width;
        picture.height = saved.ImageDesc.Height;
        // RasterBits holds one byte per pixel, row after row. The image is taken as stored,
        // without its offset or any blending with earlier frames, so a frame that held only the
        // changed part of the picture would not match its PNG.
        picture.index.assign(saved.RasterBits,
                             saved.RasterBits + std::size_t(picture.width) * picture.height);
        decoded.frames.push_back(std::move(picture));
        // An image without a graphics control extension counts as having a delay of 0.
        GraphicsControlBlock timing{};
        DGifSavedExtensionToGCB(gif.get(), image, &timing);
        decoded.delays.push_back(timing.DelayTime);
    }
    return decoded;
}

// Writes a still picture to out and reads it back before returning, so callers can use one path
// again and again; afterwards the file there is the picture of the last call. A failed run is
// recorded but does not stop the test.
palettePicture pngOf(const std::string& file, const std::vector<std::string>& options,
                     const std::string& out) {
    std::vector<std::string> arguments = {renderer, file, out};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const processResult result = runProcess(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    return readIndexedPng(out).picture;
}

// The GIF's frames are those pictures, one for one.
void expectFramesAre(const decodedGif& decoded, const std::vector<palettePicture>& expected) {
    // The loop indexes both lists, so unequal lengths must stop it. ASSERT leaves only this
    // helper, not the test that called it, which is why a test that goes on to index decoded data
    // checks the sizes itself.
    ASSERT_EQ(decoded.frames.size(), expected.size());
    for (std::size_t step = 0; step < expected.size(); ++step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(decoded.frames[step] == expected[step])
            << pictureDifferences(decoded.frames[step], expected[step]);
    }
}

// Two generations, two clicks and a closing pointer make six frames: the start, one after each
// generation, one after each click, and one with the pointer at its final place.
TEST(ToolsRenderGif, EveryStepIsAFrameWithTheIndicesOfItsPng) {
    temporaryDirectory directory;
    const std::string file = directory.write("plant.txt", "{a:a[+a]a;}a[-ao]a");
    const std::string gif = directory.path() + "/growth.gif";
    // The second click lands where the first one's pointer leaves a tip.
    const std::vector<std::string> steps = {"--grow",  "2",   "--click",   "255,501",
                                            "--click", "1,1", "--pointer", "250,482"};
    std::vector<std::string> arguments = {renderer, file, gif, "--delay", "250"};
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    const processResult result = runProcess(arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    const decodedGif decoded = decodeGif(gif);

    const std::string png = directory.path() + "/step.png";
    // A still picture shows no circle for a click alone, while a click's frame in the GIF does.
    // Each expected click frame therefore repeats the position of its latest click as --pointer.
    const std::vector<palettePicture> expected = {
        pngOf(file, {}, png),
        pngOf(file, {"--grow", "1"}, png),
        pngOf(file, {"--grow", "2"}, png),
        pngOf(file, {"--grow", "2", "--click", "255,501", "--pointer", "255,501"}, png),
        pngOf(file, {"--grow", "2", "--click", "255,501", "--click", "1,1", "--pointer", "1,1"},
              png),
        pngOf(file, steps, png),
    };
    expectFramesAre(decoded, expected);
    ASSERT_EQ(decoded.delays.size(), expected.size());
    for (std::size_t step = 0; step < expected.size(); ++step) {
        // GIF delays count hundredths of a second, so the 250 ms given above are stored as 25.
        EXPECT_EQ(decoded.delays[step], 25) << "frame " << step;
    }
    EXPECT_GT(expected[3].countOf(3), 0) << "the click's frame shows the pointer circle";
    EXPECT_FALSE(expected[2] == expected[3]) << "the click grew the plant";

    // The size is checked first because the loop below reads all 256 entries. The PNG compared
    // with is the last one pngOf wrote to that path.
    ASSERT_EQ(decoded.palette.size(), 256u);
    const std::vector<rgbColour> pngPalette = readIndexedPng(png).palette;
    for (std::size_t index = 0; index < 256; ++index) {
        EXPECT_EQ(decoded.palette[index].red, pngPalette[index].red);
        EXPECT_EQ(decoded.palette[index].green, pngPalette[index].green);
        EXPECT_EQ(decoded.palette[index].blue, pngPalette[index].blue);
    }
}

// Checks that steps are shown in the order given and not sorted by kind: start, growth, click,
// growth, click. The growth after the click has no pointer circle, as its expected picture is made
// without --pointer.
TEST(ToolsRenderGif, AGrowthAfterAClickHasItsFramesAfterTheClicksFrame) {
    temporaryDirectory directory;
    const std::string file = directory.write("plant.txt", "{a:a[+a]a;}a[-ao]a");
    const std::string gif = directory.path() + "/growth.gif";
    const std::vector<std::string> grown = {"--grow", "1", "--click", "262,470", "--grow", "1"};
    std::vector<std::string> arguments = {renderer, file, gif};
    arguments.insert(arguments.end(), grown.begin(), grown.end());
    arguments.insert(arguments.end(), {"--click", "1,1"});
    const processResult result = runProcess(arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    const decodedGif decoded = decodeGif(gif);

    const std::string png = directory.path() + "/step.png";
    // No --pointer is passed to the GIF run, so the last click's own frame ends the animation;
    // only the still picture needs the position spelled out.
    std::vector<std::string> last = grown;
    last.insert(last.end(), {"--click", "1,1", "--pointer", "1,1"});
    const std::vector<palettePicture> expected = {
        pngOf(file, {}, png),
        pngOf(file, {"--grow", "1"}, png),
        pngOf(file, {"--grow", "1", "--click", "262,470", "--pointer", "262,470"}, png),
        pngOf(file, grown, png),
        pngOf(file, last, png),
    };
    expectFramesAre(decoded, expected);
    // Neither picture has a pointer, so the circle cannot account for the difference and the text
    // itself must have grown.
    EXPECT_FALSE(pngOf(file, {"--grow", "1"}, png) ==
                 pngOf(file, {"--grow", "1", "--click", "262,470"}, png))
        << "the click grew the plant";
    // Growing twice and then clicking has to look different from growing, clicking and growing;
    // otherwise the comparison above would also pass if the steps were reordered.
    EXPECT_FALSE(pngOf(file, {"--grow", "2", "--click", "262,470"}, png) == expected[3])
        << "the order of growth and click shows";
}

TEST(ToolsRenderGif, ScaleEnlargesEveryFrameAndAFailedWriteLeavesNothing) {
    temporaryDirectory directory;
    const std::string file = directory.write("plant.txt", "{a:a[+a]a;}a");
    // The capital extension must still select the GIF format, since the result is decoded as one.
    const std::string gif = directory.path() + "/big.GIF";
    ASSERT_EQ(runProcess({renderer, file, gif, "--grow", "1", "--scale", "2"}).status, 0);
    const decodedGif decoded = decodeGif(gif);
    // One frame for the start and one for the single generation; the second is compared with the
    // enlarged still picture.
    ASSERT_EQ(decoded.frames.size(), 2u);
    const palettePicture small = pngOf(file, {"--grow", "1"}, directory.path() + "/small.png");
    EXPECT_TRUE(decoded.frames[1] == enlargePicture(small, 2));

    const std::string nowhere = directory.path() + "/missing/out.gif";
    const processResult failed = runProcess({renderer, file, nowhere});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err,
              "sprout-render: cannot write " + nowhere + ": No such file or directory\n");
    // The missing directory must not be created on the way to the error.
    EXPECT_FALSE(std::filesystem::exists(directory.path() + "/missing"));
}

// Milliseconds are rounded to the nearest hundredth of a second: 14 becomes 1 and 15 becomes 2.
// The largest accepted value, 655350, gives 65535, the most that the 16-bit delay field of a GIF
// can hold.
TEST(ToolsRenderGif, DelayIsKeptInHundredthsAndOutOfRangeIsRefused) {
    temporaryDirectory directory;
    const std::string file = directory.write("plant.txt", "{a:aa;}a");
    const std::string gif = directory.path() + "/growth.gif";
    const struct {
        std::vector<std::string> delay;
        int hundredths;
    } cases[] = {{{}, 50},
                 {{"--delay", "0"}, 0},
                 {{"--delay", "14"}, 1},
                 {{"--delay", "15"}, 2},
                 {{"--delay", "655350"}, 65535}};
    for (const auto& [delay, hundredths] : cases) {
        SCOPED_TRACE(::testing::PrintToString(delay));
        std::vector<std::string> arguments = {renderer, file, gif, "--grow", "1"};
        arguments.insert(arguments.end(), delay.begin(), delay.end());
        ASSERT_EQ(runProcess(arguments).status, 0);
        // One generation gives two frames, and both must carry the same delay.
        EXPECT_EQ(decodeGif(gif).delays, std::vector<int>(2, hundredths));
    }
    // The accepted runs left a file at this path. It has to go first, or the check that a refused
    // run writes nothing would find the old one.
    std::filesystem::remove(gif);
    // One past the largest value, a negative number, a fraction and an empty argument are all
    // usage errors: status 2 and a message that names the option.
    for (const char* wrong : {"655351", "-10", "1.5", ""}) {
        SCOPED_TRACE(wrong);
        const processResult refused = runProcess({renderer, file, gif, "--delay", wrong});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err.rfind("sprout-render: --delay ", 0), 0u) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(gif));
    }
}

// The only rule rewrites b and the text has none, so the first generation already changes nothing.
// A billion generations must then end early and leave just the starting frame.
TEST(ToolsRenderGif, GrowthThatChangesNothingAddsNoFrames) {
    temporaryDirectory directory;
    const std::string file = directory.write("still.txt", "{b:c;}a");
    const std::string gif = directory.path() + "/still.gif";
    ASSERT_EQ(runProcess({renderer, file, gif, "--grow", "1000000000"}).status, 0);
    EXPECT_EQ(decodeGif(gif).frames.size(), 1u);
}

// The rules turn a into a[+a]a and back again, so the text never settles but repeats every two
// generations. The counts are the largest 64-bit number, which is odd, and the even one below it;
// neither could be reached one generation at a time.
TEST(ToolsRenderGif, GrowthThatRepeatsShowsTheCycleAndEndsOnTheExactPicture) {
    temporaryDirectory directory;
    const std::string file = directory.write("blink.txt", "{a[+a]a:a;a:a[+a]a;}a");
    const std::string gif = directory.path() + "/blink.gif";
    const std::string png = directory.path() + "/step.png";
    for (const char* grow : {"18446744073709551615", "18446744073709551614"}) {
        SCOPED_TRACE(grow);
        const processResult result = runProcess({renderer, file, gif, "--grow", grow});
        ASSERT_EQ(result.status, 0) << result.err;
        const decodedGif decoded = decodeGif(gif);
        // Three frames are the fewest for which the loop below compares anything; the upper bound
        // shows that the frame count does not follow the growth count.
        ASSERT_GE(decoded.frames.size(), 3u);
        EXPECT_LE(decoded.frames.size(), 20u);
        // The frames blink between the two texts, as they did the long way,
        // and the last one is the picture of the whole growth.
        for (std::size_t step = 2; step < decoded.frames.size(); ++step) {
            EXPECT_TRUE(decoded.frames[step] == decoded.frames[step - 2]) << step;
            EXPECT_FALSE(decoded.frames[step] == decoded.frames[step - 1]) << step;
        }
        EXPECT_TRUE(decoded.frames.back() == pngOf(file, {"--grow", grow}, png));
        // With a cycle of two, only the parity of the count decides the final picture, and the
        // last digit gives it: 5 is odd and ends like one generation, 4 is even and ends like
        // none.
        const bool odd = (std::string(grow).back() - '0') % 2 == 1;
        EXPECT_TRUE(decoded.frames.back() == pngOf(file, {"--grow", odd ? "1" : "0"}, png));
    }
}

} // namespace

// Memory that runs out: loading says so and ends, a frame that cannot be
// drawn whole keeps the viewer running and is said once, and growth stops at
// the first rewrite that cannot be had.
#include "tests/support/child_process.h"
#include "tests/support/headless_viewer.h"
#include "tests/support/temporary_directory.h"

// The replaced operator new of this program: it must be defined in exactly
// one of its files.
#include "tests/fuzz/allocation_cap.cpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using namespace std::chrono_literals;

const std::string viewer = SPROUT_BINARY_DIR "/app/sprout";
const std::string renderer = SPROUT_BINARY_DIR "/tools/sprout-render";
const std::string drawnInPart = "sprout: out of memory: the picture is drawn only in part\n";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSpaceLimitsWork = false;
#else
constexpr bool addressSpaceLimitsWork = true;
#endif

// `argv` under an address-space limit of `kilobytes`.
processResult runLimited(int kilobytes, std::vector<std::string> argv,
                         std::chrono::milliseconds timeout = 10s) {
    argv.insert(argv.begin(), {"/bin/sh", "-c",
                               "ulimit -v " + std::to_string(kilobytes) + "; exec \"$0\" \"$@\""});
    processOptions options;
    options.environment["SDL_VIDEODRIVER"] = "dummy";
    options.environment["SDL_AUDIODRIVER"] = "dummy";
    return runProcess(argv, options, timeout);
}

std::string deeplyNested(std::size_t depth) {
    return "{a:[a];}" + std::string(depth, '[') + "a";
}

TEST(AppMemoryLimit, LoadingThatCannotGetMemoryIsAnOpenError) {
    if (!addressSpaceLimitsWork) {
        GTEST_SKIP() << "an address-space limit leaves AddressSanitizer no room to start";
    }
    temporaryDirectory directory;
    std::string lines;
    while (lines.size() < (100u << 20)) {
        lines += "{a:a[+a]a;}a[+a]a[-a]a|a_a+a-a[a[a]]\n";
    }
    const std::string big = directory.write("big.txt", lines);
    // An endless source of bytes, made here rather than taken from the
    // machine's own devices.
    const std::string endless = directory.path() + "/random";
    const bool haveDevice = mknod(endless.c_str(), S_IFCHR | 0444, makedev(1, 9)) == 0;
    struct {
        std::string path;
        int kilobytes;
    } cases[] = {{big, 200000}, {endless, 300000}};
    for (const auto& [path, kilobytes] : cases) {
        if (path == endless && !haveDevice) {
            continue;
        }
        SCOPED_TRACE(path);
        const processResult shown = runLimited(kilobytes, {viewer, path});
        EXPECT_TRUE(shown.exited) << "signal " << shown.status;
        EXPECT_EQ(shown.status, 1);
        EXPECT_EQ(shown.out, "");
        EXPECT_EQ(shown.err, "sprout: cannot open " + path + ": Cannot allocate memory\n");
        const processResult drawn =
            runLimited(kilobytes, {renderer, path, directory.path() + "/out.png"});
        EXPECT_TRUE(drawn.exited) << "signal " << drawn.status;
        EXPECT_EQ(drawn.status, 1);
        EXPECT_EQ(drawn.err, "sprout-render: cannot open " + path + ": Cannot allocate memory\n");
        EXPECT_FALSE(std::filesystem::exists(directory.path() + "/out.png"));
    }
}

TEST(AppMemoryLimit, FrameThatCannotBeDrawnWholeIsSaidOnceAndTheRunGoesOn) {
    // Deeper than the turtle's first chunk of states, which needs no memory.
    const std::string text = deeplyNested(100000);
    headlessViewer viewer(text);
    testing::internal::CaptureStderr();
    {
        const allocationCap cap(0);
        for (int frame = 0; frame < 3; ++frame) {
            viewer.frame();
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), drawnInPart);
    EXPECT_EQ(viewer.quit, 0);
    EXPECT_EQ(viewer.selection, 0u);
    EXPECT_TRUE(viewer.line == text);

    // With memory back the whole picture is drawn again, without a word.
    testing::internal::CaptureStderr();
    viewer.pushMotion(255, 501);
    viewer.frame();
    viewer.frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(viewer.selection, 0u) << "the segment under the pointer is found again";
}

TEST(AppMemoryLimit, ViewerWhoseFrameCannotGetMemoryKeepsRunning) {
    if (!addressSpaceLimitsWork) {
        GTEST_SKIP() << "an address-space limit leaves AddressSanitizer no room to start";
    }
    temporaryDirectory directory;
    const std::string path = directory.write("deep.txt", deeplyNested(10'000'000));
    // On the dummy driver nothing ends the run: running at the deadline means
    // that no frame ended it.
    const processResult result = runLimited(300000, {viewer, path}, 2000ms);
    EXPECT_TRUE(result.timedOut) << (result.exited ? "status " : "signal ") << result.status << "\n"
                                 << result.err;
    EXPECT_EQ(result.err, drawnInPart);
}

TEST(AppMemoryLimit, RendererWhoseFrameCannotGetMemoryLeavesNoFile) {
    if (!addressSpaceLimitsWork) {
        GTEST_SKIP() << "an address-space limit leaves AddressSanitizer no room to start";
    }
    temporaryDirectory directory;
    const std::string path = directory.write("deep.txt", deeplyNested(10'000'000));
    for (const char* name : {"/old.png", "/old.gif"}) {
        SCOPED_TRACE(name);
        const std::string out = directory.write(name + 1, "the previous picture");
        const processResult result = runLimited(300000, {renderer, path, out});
        EXPECT_TRUE(result.exited) << "signal " << result.status;
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "sprout-render: out of memory\n");
        EXPECT_EQ(std::filesystem::file_size(out), 20u);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()),
                            std::filesystem::directory_iterator()),
              3);
}

TEST(AppMemoryLimit, GrowthStopsAtTheFirstRefusedGeneration) {
    // Each generation would multiply the text by a million, which no machine
    // holds: the first is refused before any memory is asked for.
    temporaryDirectory directory;
    const std::string text =
        "{a:" + std::string(1'000'000, 'a') + ";}" + std::string(1'000'000, 'a');
    const std::string path = directory.write("huge.txt", text);
    for (const char* name : {"/out.png", "/out.gif"}) {
        SCOPED_TRACE(name);
        const processResult result = runProcess({renderer, path, directory.path() + name, "--grow",
                                                 "18446744073709551615", "--print-text"},
                                                {}, 10s);
        EXPECT_TRUE(result.exited) << "signal " << result.status;
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err.rfind("sprout-render: the rewrite would need ", 0), 0u) << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "said once: " << result.err;
        EXPECT_TRUE(result.out == text + "\n") << "the text stays as it was";
        EXPECT_TRUE(std::filesystem::exists(directory.path() + name));
    }
}

TEST(AppMemoryLimit, CheckOfTenMegabytesOfMistakesFitsUnderALimit) {
    if (!addressSpaceLimitsWork) {
        GTEST_SKIP() << "an address-space limit leaves AddressSanitizer no room to start";
    }
    // Rules of every kind that a file can hold millions of: never applied,
    // drawing nothing, an empty key, a key used nowhere.
    temporaryDirectory directory;
    std::string rules = "{";
    for (std::size_t rule = 0; rules.size() < (10u << 20); ++rule) {
        rules += "a:b;";
        rules += ":x;";
        rules += "k" + std::to_string(rule) + ":;\n";
    }
    const std::string file = directory.write("mistakes.txt", rules + "}a");
    // Once held a hundred and forty bytes for every byte of the file, then
    // twenty; a few now.
    const processResult result = runLimited(64 << 10, {renderer, "--check", file}, 30s);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    std::size_t lines = 0;
    std::size_t more = 0;
    for (std::size_t at = 0; at < result.out.size(); at = result.out.find('\n', at) + 1) {
        ++lines;
        more += result.out.compare(result.out.find(": ", at + file.size() + 1) + 2, 4, "and ") == 0;
    }
    EXPECT_LT(lines, 1000u);
    EXPECT_EQ(more, 4u) << result.out.substr(result.out.size() - 500);
}

} // namespace

// Hostile program files: each loads intact, draws and rewrites without a
// crash, and no frame takes long, in the headless viewer and, where the size
// of the input matters, in the real executable.
#include "tests/support/child_process.h"
#include "tests/support/headless_viewer.h"
#include "tests/support/line_ends.h"
#include "tests/support/repeated_text.h"
#include "tests/support/temporary_directory.h"
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using std::chrono::milliseconds;

const std::string viewer = SPROUT_BINARY_DIR "/app/sprout";

// Sanitizers and missing optimisation slow every frame down by about this much.
#if defined(__SANITIZE_ADDRESS__)
constexpr double slowdown = 12;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double slowdown = 12;
#else
constexpr double slowdown = 1;
#endif
#else
constexpr double slowdown = 1;
#endif

// A frame may cost what its text's length and the surface's size allow, and
// no more: generous for the interpretation of every byte, but far below what
// tracing the off-surface points of a segment or circle one by one costs.
milliseconds longestFrame(std::size_t textSize) {
    const double ms = slowdown * (1000.0 + 30e-6 * static_cast<double>(textSize));
    return milliseconds(static_cast<long long>(ms));
}

struct badInput {
    const char* name;
    std::function<std::string()> bytes;
};

std::string garbage(std::size_t size, std::uint32_t seed) {
    std::mt19937 engine(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(engine());
    }
    return bytes;
}

// Lines of drawing symbols, CR LF at their ends, to the size asked for.
std::string symbolLines(std::size_t size) {
    const std::string alphabet = "a+-[]|_/\\";
    std::mt19937 engine(7);
    std::string bytes = "{a:a[+a]a;}\r\n";
    bytes.reserve(size);
    while (bytes.size() < size) {
        for (int i = 0; i < 78; ++i) {
            bytes += alphabet[engine() % alphabet.size()];
        }
        bytes += "\r\n";
    }
    return bytes;
}

// Built at test time: the big ones are never kept in the tree.
const std::vector<badInput>& badInputs() {
    static const std::vector<badInput> inputs{
        {"binary garbage", [] { return garbage(1 << 20, 1); }},
        {"NUL bytes", [] { return std::string("{a:a\0[+a]a;}\0a\0\na\0o", 20); }},
        {"100 MB file", [] { return symbolLines(100u << 20); }},
        {"one line of 10^7 characters", [] { return "{a:ab;}" + std::string(10'000'000, 'a'); }},
        {"10^6 nested opening brackets",
         [] { return "{a:[a];}" + std::string(1'000'000, '[') + "a"; }},
        {"lone closing bracket", [] { return std::string("{a:b;}a]a"); }},
        {"closing bracket before everything", [] { return std::string("]a[a]]a"); }},
        {"only an opening brace", [] { return std::string("{"); }},
        {"only a closing brace", [] { return std::string("}"); }},
        {"opening brace without closing brace", [] { return std::string("{a:aa;a"); }},
        {"empty keys", [] { return std::string("{:b;a:ab;}aa[a]a"); }},
        {"empty values", [] { return std::string("{a:;}aaa[a]"); }},
        {"semicolons and colons in the string to draw",
         [] { return std::string("{a:ab;}a;end:a:;a"); }},
        {"10^6 lengthenings before one a", [] { return "{}" + std::string(1'000'000, '|') + "a"; }},
        {"10^6 lengthenings before one a heading down and right",
         [] { return "{}-----" + std::string(1'000'000, '|') + "a"; }},
        {"10^6 lengthenings before one o heading down",
         [] { return "{}++++++" + std::string(1'000'000, '|') + "ao"; }},
        {"500 segments millions of pixels long",
         [] { return "{}-----" + std::string(1'000'000, '|') + std::string(500, 'a'); }},
        {"500 circles millions of pixels wide",
         [] { return "{}++++++" + std::string(1'000'000, '|') + std::string(500, 'o'); }},
        {"o with radius 0", [] { return std::string("{a:ao;}a__o"); }},
        {"many circles off the surface",
         [] { return "{}++++++" + repeated("||||||||||o", 20'000); }},
    };
    return inputs;
}

// What a rewrite must leave alone: everything up to the first "}" and
// everything before the symbol clicked.
void expectUntouchedBefore(const std::string& before, const std::string& after,
                           std::size_t selection) {
    const std::size_t kept = std::max(before.find('}') + 1, selection);
    ASSERT_GE(after.size(), std::min(kept, before.size()));
    EXPECT_TRUE(
        std::equal(before.begin(), before.begin() + std::min(kept, before.size()), after.begin()));
}

class frameClock {
  public:
    void run(headlessViewer& viewer) {
        const auto start = std::chrono::steady_clock::now();
        viewer.frame();
        const auto took =
            std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
        longest = std::max(longest, took);
    }
    milliseconds longest{0};
};

// Pointer positions at the first segment's end, along the trunk, and off the
// window, each followed by a click. The biggest texts get the first only.
const std::vector<std::pair<int, int>> pointerStops{{255, 501}, {255, 491}, {250, 482}, {0, 0}};
constexpr std::size_t bigText = 20'000'000;

class AppBadInput : public testing::TestWithParam<std::size_t> {};

TEST_P(AppBadInput, LoadsIntactThenDrawsAndRewritesInBoundedFrames) {
    const badInput& bad = badInputs()[GetParam()];
    const std::string bytes = bad.bytes();
    temporaryDirectory directory;
    const std::string path = directory.write("program.txt", bytes);
    std::string line;
    std::string reason;
    ASSERT_TRUE(loadProgramText(path.c_str(), line, reason)) << reason;
    ASSERT_TRUE(line == withoutLineEnds(bytes)) << "the text is not the file without line ends";

    headlessViewer viewer(line);
    frameClock clock;
    clock.run(viewer);
    clock.run(viewer);
    EXPECT_TRUE(viewer.line == line) << "frames without a click changed the text";
    const std::size_t stops = line.size() > bigText ? 1 : pointerStops.size();
    for (std::size_t i = 0; i < stops; ++i) {
        const auto [x, y] = pointerStops[i];
        viewer.pushMotion(x, y);
        clock.run(viewer);
        const std::string before = viewer.line;
        const std::size_t selection = viewer.selection;
        viewer.pushButton();
        clock.run(viewer);
        expectUntouchedBefore(before, viewer.line, selection);
        if (selection == 0) {
            EXPECT_EQ(viewer.line, before) << "a click without a selection changed the text";
        }
    }
    EXPECT_LT(clock.longest, longestFrame(std::max(line.size(), viewer.line.size())));
    RecordProperty("longest_frame_ms", static_cast<int>(clock.longest.count()));
    std::printf("%s: longest frame %lld ms\n", bad.name,
                static_cast<long long>(clock.longest.count()));
}

std::string caseName(const testing::TestParamInfo<std::size_t>& info) {
    std::string name;
    for (const char c : std::string(badInputs()[info.param].name)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, AppBadInput, testing::Range<std::size_t>(0, badInputs().size()),
                         caseName);

TEST(AppBadInputPath, DirectoryAndUnreadableFileFailToLoadWithAReason) {
    temporaryDirectory directory;
    const std::string unreadable = directory.write("secret.txt", "{a:b;}a\n");
    ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
    std::vector<std::string> paths{directory.path()};
    if (geteuid() != 0) {
        // Root reads every file whatever its mode.
        paths.push_back(unreadable);
    }
    for (const std::string& path : paths) {
        std::string line;
        std::string reason;
        EXPECT_FALSE(loadProgramText(path.c_str(), line, reason)) << path;
        EXPECT_FALSE(reason.empty()) << path;
        EXPECT_EQ(line, "") << path;
    }
}

processResult runViewer(const std::string& path, const char* videoDriver,
                        std::chrono::milliseconds timeout) {
    processOptions options;
    options.environment["SDL_VIDEODRIVER"] = videoDriver;
    options.environment["SDL_AUDIODRIVER"] = "dummy";
    return runProcess({viewer, path}, options, timeout);
}

TEST(AppBadInputViewer, EchoesBigAndBinaryTextsByteForByte) {
    // Without a video driver the viewer ends right after the echo.
    temporaryDirectory directory;
    for (const badInput& bad : badInputs()) {
        const std::string bytes = bad.bytes();
        if (bytes.size() < 1000 && bytes.find('\0') == std::string::npos) {
            continue;
        }
        SCOPED_TRACE(bad.name);
        const std::string path = directory.write("program.txt", bytes);
        const processResult result = runViewer(path, "nonexistent", std::chrono::seconds(60));
        ASSERT_TRUE(result.exited) << "signal " << result.status;
        const std::string text = withoutLineEnds(bytes);
        EXPECT_EQ(result.out.size(), text.size() + 1);
        EXPECT_TRUE(result.out == text + "\n");
    }
}

TEST(AppBadInputViewer, KeepsRunningOnEveryInput) {
    // On the dummy driver nothing ends the run: still running at the deadline
    // means no input crashed it.
    temporaryDirectory directory;
    for (const badInput& bad : badInputs()) {
        SCOPED_TRACE(bad.name);
        const std::string path = directory.write("program.txt", bad.bytes());
        const processResult result = runViewer(path, "dummy", milliseconds(1500));
        EXPECT_TRUE(result.timedOut)
            << (result.exited ? "exit " : "signal ") << result.status << "\n"
            << result.err;
    }
}

} // namespace

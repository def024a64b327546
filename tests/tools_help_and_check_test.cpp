// What a newcomer types first: --help and --version of both programs, and
// sprout-render --check on good and bad files, run as real processes.
#include "tests/support/child_process.h"
#include "tests/support/exit_expectation.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace {

const std::string viewer = SPROUT_BINARY_DIR "/app/sprout";
const std::string renderer = SPROUT_BINARY_DIR "/tools/sprout-render";

processResult run(std::vector<std::string> arguments) {
    processOptions options;
    // SDL has no driver of this name, so no window can open: whatever a program answers here, it
    // answers without one.
    options.environment["SDL_VIDEODRIVER"] = "nonexistent";
    return runProcess(arguments, options);
}

TEST(ToolsHelpAndVersion, BothProgramsAnswerOnStandardOutput) {
    const processResult viewerVersion = run({viewer, "--version"});
    expectExit(viewerVersion, 0);
    EXPECT_EQ(viewerVersion.out, "sprout " SPROUT_VERSION "\n");
    const processResult renderVersion = run({renderer, "--version"});
    expectExit(renderVersion, 0);
    EXPECT_EQ(renderVersion.out, "sprout-render " SPROUT_VERSION "\n");

    const processResult viewerHelp = run({viewer, "--help"});
    expectExit(viewerHelp, 0);
    // rfind from position 0 can match only at the very start, so this asks that the help begins
    // with the usage line.
    EXPECT_EQ(viewerHelp.out.rfind("usage: sprout FILE\n", 0), 0u);
    EXPECT_NE(viewerHelp.out.find("point at the tip of a segment and click"), std::string::npos);
    EXPECT_NE(viewerHelp.out.find("Exit status"), std::string::npos);
    EXPECT_EQ(viewerHelp.err, "");

    const processResult renderHelp = run({renderer, "--help"});
    expectExit(renderHelp, 0);
    // Each option must open a line of its own, indented by two spaces; a mention inside a sentence
    // does not count.
    for (const char* option :
         {"--grow N", "--click X,Y", "--pointer X,Y", "--scale K", "--print-text", "--delay MS",
          "--check FILE", "--help", "--version", "-- "}) {
        EXPECT_NE(renderHelp.out.find(std::string("\n  ") + option), std::string::npos) << option;
    }
    EXPECT_NE(renderHelp.out.find("\nExit status: 0"), std::string::npos);
}

TEST(ToolsHelpAndVersion, AFileNamedLikeAnOptionIsReachedByItsPath) {
    temporaryDirectory directory;
    // The leading "./" used below keeps the argument from starting with a dash, so it is taken for
    // a file and not for the option.
    directory.write("--help", "{a:aa;}a\n");
    processOptions options;
    options.environment["SDL_VIDEODRIVER"] = "nonexistent";
    const std::filesystem::path before = std::filesystem::current_path();
    // The child inherits the working directory, which belongs to the whole test process. It is put
    // back before the checks and before the temporary directory is removed.
    std::filesystem::current_path(directory.path());
    const processResult result = runProcess({viewer, "./--help"}, options);
    std::filesystem::current_path(before);
    expectExit(result, 1);
    EXPECT_EQ(result.out, "{a:aa;}a\n") << "read and echoed, then no window";
}

TEST(ToolsCheck, ReportsMistakesOnStandardOutputAndSaysSoInItsStatus) {
    temporaryDirectory directory;
    const std::string bad = directory.write("bad.txt", "{a:a[+a]a}\na\n");
    const processResult mistakes = run({renderer, "--check", bad});
    expectExit(mistakes, 1);
    EXPECT_EQ(mistakes.out, bad + ":1:2: rule \"a:a[+a]a\" has no \";\": it is never applied\n");
    EXPECT_EQ(mistakes.err, "");

    const processResult clean =
        run({renderer, "--check", SPROUT_SOURCE_DIR "/examples/fractal-plant.txt"});
    expectExit(clean, 0);
    EXPECT_EQ(clean.out, "");

    const processResult missing = run({renderer, "--check", directory.path() + "/none.txt"});
    expectExit(missing, 1);
    EXPECT_EQ(missing.err, "sprout-render: cannot open " + directory.path() +
                               "/none.txt: No such file or directory\n");
    const processResult folder = run({renderer, "--check", directory.path()});
    expectExit(folder, 1);
    EXPECT_EQ(folder.err, "sprout-render: cannot open " + directory.path() + ": Is a directory\n");

    // Every write to /dev/full fails for lack of space. The file with a mistake is needed here,
    // because a file without one prints nothing and so has no write to fail. The shell takes the
    // two paths as $0 and $1, which spares quoting them.
    const processResult full =
        run({"/bin/sh", "-c", "exec \"$0\" --check \"$1\" >/dev/full", renderer, bad});
    expectExit(full, 1);
    EXPECT_EQ(full.err, "sprout-render: cannot write standard output: No space left on device\n");

    // Wrong usage has status 2, apart from the 1 of mistakes and unreadable files: no file, an
    // output file as well, or a drawing option as well.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{renderer, "--check"},
                                                  {renderer, "--check", bad, "out.png"},
                                                  {renderer, "--check", bad, "--grow", "2"}}) {
        expectExit(run(wrong), 2);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// A constant and not an #if around the test: the test is compiled in every build and shows up as
// skipped.
constexpr bool addressSpaceLimitsWork = false;
#else
constexpr bool addressSpaceLimitsWork = true;
#endif

// Rules of `rule(i)` for i from 0 on, until the file holds ten megabytes.
template <typename ruleText> std::string tenMegabytesOf(const ruleText& rule) {
    std::string contents = "{";
    // The size is looked at before each rule, so the last one is always whole and may pass the
    // limit: "a:b;" fits 2500000 times, which makes 10000001 bytes with the brace.
    for (std::size_t i = 0; contents.size() < 10'000'000; ++i) {
        contents += rule(i);
    }
    return contents + "}a";
}

// Sixty letters from a plain generator, then the number: no key is a prefix
// of another, and each costs the lookups many bytes a character.
std::string longKey(std::size_t i) {
    // Static, so each key goes on where the last one stopped and two keys do not get the same
    // letters.
    static std::uint32_t state = 1;
    std::string key;
    for (int letter = 0; letter < 60; ++letter) {
        state = state * 1103515245u + 12345u;
        // The top three bits give 0 to 7, the letters a to h. The low bits of such a generator
        // repeat after a few steps.
        key += static_cast<char>('a' + (state >> 29));
    }
    return key + std::to_string(i);
}

TEST(ToolsCheck, TenMegabytesOfMistakesTakeAFewBytesAByte) {
    if (!addressSpaceLimitsWork) {
        GTEST_SKIP() << "an address-space limit leaves AddressSanitizer no room to start";
    }
    temporaryDirectory directory;
    const struct {
        std::string contents;
        // A multiple of 101: a hundred mistakes of a kind are listed, then one line counts the
        // others.
        std::size_t lines;
        std::string last;
    } cases[] = {
        {tenMegabytesOf([](std::size_t) { return "a:b;"; }), 202,
         ":1:406: and 2499899 more rules that never apply, from here on\n"},
        {tenMegabytesOf([](std::size_t i) { return "k" + std::to_string(i) + ":b;\n"; }), 303,
         ":111:1: and 919082 more rules that never apply, from here on\n"},
        {tenMegabytesOf([](std::size_t i) { return std::to_string(i) + ":;"; }), 202,
         ":1:442: and 1234458 more rules that never apply, from here on\n"},
        {tenMegabytesOf([](std::size_t i) { return longKey(i) + ":a;"; }), 101,
         ":1:6492: and 146438 more keys that occur neither in the string nor in any value, from "
         "here on\n"},
    };
    for (const auto& [contents, lines, last] : cases) {
        SCOPED_TRACE(contents.substr(0, 20));
        // The same name each time, so each text replaces the one before. The limit below is in
        // units of 1024 bytes, 64 MiB for the whole process, or some 26 bytes for each of 2500000
        // rules; exec makes the renderer itself run under it.
        const std::string file = directory.write("mistakes.txt", contents);
        // A record of tens of bytes a rule would take several times this.
        const processResult checked =
            run({"/bin/sh", "-c", "ulimit -v 65536; exec \"$0\" --check \"$1\"", renderer, file});
        expectExit(checked, 1);
        EXPECT_EQ(checked.err, "");
        EXPECT_EQ(std::count(checked.out.begin(), checked.out.end(), '\n'),
                  static_cast<std::ptrdiff_t>(lines));
        // The search starts before the final newline, so it finds the one that ends the line
        // before the last.
        EXPECT_EQ(checked.out.substr(checked.out.rfind('\n', checked.out.size() - 2) + 1),
                  file + last);
    }
}

TEST(ToolsCheck, TheViewerSaysNothingAboutMistakes) {
    // On the dummy driver the window runs until the deadline; all it may have
    // said by then is the echo.
    temporaryDirectory directory;
    processOptions options;
    options.environment["SDL_VIDEODRIVER"] = "dummy";
    options.environment["SDL_AUDIODRIVER"] = "dummy";
    for (const std::string contents :
         {"{F:FF;}F", "{a:a[+a]a}a", "{a -> a[+a]a;}a", "a:a[+a]a;a", "{:a;}a", "{a:x;}x"}) {
        SCOPED_TRACE(contents);
        const std::string file = directory.write("mistake.txt", contents);
        // Makes sure that each text does hold a mistake; otherwise the viewer's silence would
        // prove nothing.
        EXPECT_EQ(run({renderer, "--check", file}).status, 1);
        const processResult viewed =
            runProcess({viewer, file}, options, std::chrono::milliseconds(700));
        // Being killed at the deadline is the good outcome here: the viewer neither refused the
        // file nor ended early.
        EXPECT_TRUE(viewed.timedOut) << "still running";
        // The echo has to be flushed before the window loop, since SIGKILL would lose anything
        // still buffered for the pipe.
        EXPECT_EQ(viewed.out, contents + "\n");
        EXPECT_EQ(viewed.err, "");
    }
}

} // namespace

// The viewer where there is no display or no sound card, and named by files
// that look like options.
#include "tests/support/child_process.h"
#include "tests/support/exit_expectation.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Runs the viewer as a child process in an environment set up by each test, and judges it by exit
// status, standard output and standard error. Programs are written to a temporary directory first.
// A video driver that cannot open is also used as a tool: the viewer still echoes its program and
// then ends by itself, so the echo tells which file it read.
const std::string viewer = SPROUT_BINARY_DIR "/app/sprout";
// Only the start of the message is fixed here; the checks leave the reason that follows it open.
const std::string windowMissing = "sprout: cannot open the window: ";

// Without a display and with no driver asked for, the window cannot open:
// no picture is drawn as text into the terminal or into standard output.
TEST(AppNoDisplay, WindowThatCannotOpenIsReported) {
    temporaryDirectory directory;
    const std::string program = directory.write("plant.txt", "{a:a[+a]a;}a\n");
    struct {
        const char* name;
        // No value stands for a variable removed from the child's environment, as opposed to one
        // that is set.
        std::optional<std::string> display;
    } cases[] = {{"DISPLAY unset", std::nullopt}, {"DISPLAY naming no server", ":4093"}};
    for (const auto& [name, display] : cases) {
        SCOPED_TRACE(name);
        processOptions options;
        options.environment["DISPLAY"] = display;
        // A driver inherited from the test's caller, such as "dummy", would let the window open
        // and defeat the test.
        options.environment["SDL_VIDEODRIVER"] = std::nullopt;
        options.environment["SDL_AUDIODRIVER"] = std::nullopt;
        options.environment["TERM"] = "xterm";
        const processResult result = runProcess({viewer, program}, options, 5s);
        expectExit(result, 1);
        // The echo is complete even though the run fails, and nothing else is on standard output.
        EXPECT_EQ(result.out, "{a:a[+a]a;}a\n");
        // Searching backwards from position 0 can match only at the start, so this asks for a
        // prefix.
        EXPECT_EQ(result.err.rfind(windowMissing, 0), 0u) << result.err;
        // The first newline must be the last character, which means exactly one line. Empty text
        // would pass this too, as npos equals size() - 1 there, so the prefix check has to go with
        // it.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    }
}

TEST(AppNoDisplay, TerminalIsNoWindow) {
    // In a terminal of its own, where a text-art driver would start drawing.
    if (access("/usr/bin/script", X_OK) != 0) {
        GTEST_SKIP() << "no script(1) to give the viewer a terminal";
    }
    temporaryDirectory directory;
    const std::string program = directory.write("plant.txt", "{a:a[+a]a;}a\n");
    processOptions options;
    options.environment["DISPLAY"] = std::nullopt;
    options.environment["SDL_VIDEODRIVER"] = std::nullopt;
    options.environment["SDL_AUDIODRIVER"] = std::nullopt;
    options.environment["TERM"] = "xterm";
    // With -e script returns the viewer's own exit status, which the check for 1 relies on; -q
    // drops script's own messages, and /dev/null takes the typescript. The single quotes keep
    // paths with spaces whole.
    const processResult result =
        runProcess({"/usr/bin/script", "-qec", "'" + viewer + "' '" + program + "'", "/dev/null"},
                   options, 5s);
    expectExit(result, 1);
    // The terminal merges the viewer's two output streams, so the message comes after the echo and
    // is searched for anywhere in the text.
    EXPECT_NE(result.out.find(windowMissing), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << "escape codes in the terminal";
}

TEST(AppNoSoundCard, AudioStaysQuietUnlessADriverIsChosen) {
    temporaryDirectory directory;
    const std::string program = directory.write("plant.txt", "{a:a[+a]a;}a\n");
    processOptions options;
    options.environment["SDL_AUDIODRIVER"] = std::nullopt;
    options.environment["AUDIODEV"] = std::nullopt;
    // A window on the dummy driver runs until the deadline.
    options.environment["SDL_VIDEODRIVER"] = "dummy";
    const processResult running = runProcess({viewer, program}, options, 1000ms);
    EXPECT_TRUE(running.timedOut);
    EXPECT_EQ(running.err, "");
    // Audio is still left unchosen here: the window error must be the only line, with no sound
    // message beside it.
    options.environment["SDL_VIDEODRIVER"] = "nonexistent";
    const processResult failing = runProcess({viewer, program}, options);
    expectExit(failing, 1);
    EXPECT_EQ(failing.err.rfind(windowMissing, 0), 0u) << failing.err;
    EXPECT_EQ(failing.err.find('\n'), failing.err.size() - 1) << failing.err;
}

TEST(AppOptionLikeNames, FilesNamedLikeOptionsAreReachedEitherWay) {
    temporaryDirectory directory;
    directory.write("--help", "{a:b;}help\n");
    directory.write("-x", "{a:b;}x\n");
    processOptions options;
    // No window can open, so each run that gets as far as the window ends with status 1 instead of
    // waiting for a deadline.
    options.environment["SDL_VIDEODRIVER"] = "nonexistent";
    options.environment["SDL_AUDIODRIVER"] = "dummy";
    const auto inDirectory = [&](std::vector<std::string> arguments) {
        // The shell takes the viewer as $0 and the directory as $1. After cd, shift drops the
        // directory, so {"--", "-x"} becomes the viewer run with just "--" and "-x", inside the
        // directory where those files lie.
        std::vector<std::string> argv{"/bin/sh", "-c", "cd \"$1\" && shift && exec \"$0\" \"$@\"",
                                      viewer, directory.path()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runProcess(argv, options);
    };
    struct {
        std::vector<std::string> arguments;
        int status;
        const char* out;
    } cases[] = {
        {{"./--help"}, 1, "{a:b;}help\n"},
        {{"--", "--help"}, 1, "{a:b;}help\n"},
        {{"-x"}, 1, "{a:b;}x\n"},
        {{"--", "-x"}, 1, "{a:b;}x\n"},
        {{"--", "-x", "--help"}, 1, "invalid argument\n"},
        {{"-x", "--"}, 1, "invalid argument\n"},
        {{"--"}, 1, "invalid argument\n"},
        {{"--", "--"}, 1, ""},
    };
    for (const auto& [arguments, status, out] : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const processResult result = inDirectory(arguments);
        expectExit(result, status);
        EXPECT_EQ(result.out, out);
    }
    // A bare --help is the option, even with a file of that name in the current directory.
    const processResult help = inDirectory({"--help"});
    expectExit(help, 0);
    EXPECT_EQ(help.out.rfind("usage: sprout FILE\n", 0), 0u) << help.out;
}

} // namespace

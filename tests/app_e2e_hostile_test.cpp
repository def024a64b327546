// The viewer in a real X window under hostile surroundings: a fatal signal
// ends it at once with that signal, no sound card means no noise on standard
// error, and a lost echo shows in the status once the window closes.
#include "tests/support/child_process.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/x_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

using namespace std::chrono_literals;

const std::string viewer = SPROUT_BINARY_DIR "/app/sprout";
const std::string plant = "{a:a[+a]a;}a[+a]a[-a]a";

// The process that owns the session's window.
pid_t windowOwner(const xSession& session) {
    processOptions options;
    options.environment["DISPLAY"] = session.display();
    const processResult result =
        runProcess({"xdotool", "getwindowpid", std::to_string(session.window())}, options);
    if (!result.exited || result.status != 0) {
        throw std::runtime_error("xdotool getwindowpid failed: " + result.err);
    }
    return static_cast<pid_t>(std::stol(result.out));
}

class AppWindowFatalSignal : public testing::TestWithParam<int> {};

TEST_P(AppWindowFatalSignal, EndsTheViewerAtOnceWithThatSignal) {
    // A crash handler that shuts the window down from inside the signal can
    // hang in the X library, only some of the time: try more than once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        temporaryDirectory directory;
        xSession session;
        // The test's own caller may have left some signals ignored.
        session.launch({"env", "--default-signal", viewer, directory.write("plant.txt", plant)});
        session.movePointer(255, 501);
        session.stablePicture();
        ASSERT_EQ(kill(windowOwner(session), GetParam()), 0);
        const processResult result = session.finish(2s);
        EXPECT_FALSE(result.timedOut) << "hung after the signal";
        EXPECT_FALSE(result.exited) << "status " << result.status;
        EXPECT_EQ(result.status, GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, AppWindowFatalSignal,
                         testing::Values(SIGSEGV, SIGQUIT, SIGABRT, SIGBUS, SIGFPE),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(AppWindowHostile, NoSoundCardLeavesStandardErrorQuiet) {
    temporaryDirectory directory;
    xSession session;
    session.launch({"env", "-u", "SDL_AUDIODRIVER", viewer, directory.write("plant.txt", plant)});
    session.pressKey();
    const processResult result = session.finish();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
}

TEST(AppWindowHostile, LostEchoIsSaidAndEndsInAFailingStatus) {
    temporaryDirectory directory;
    xSession session;
    session.launch(
        {"/bin/sh", "-c", "exec \"$0\" \"$@\" >&-", viewer, directory.write("plant.txt", plant)});
    session.pressKey();
    const processResult result = session.finish();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "sprout: cannot write the program text: Bad file descriptor\n");
}

TEST(AppWindowHostile, NobodyReadingTheEchoIsNoFailure) {
    // Far more text than a pipe holds, and the pipe's reader already gone.
    temporaryDirectory directory;
    const std::string fifo = directory.path() + "/fifo";
    const std::string big = directory.write("big.txt", "{a:b;}" + std::string(1 << 20, 'a'));
    xSession session;
    session.launch({"/bin/sh", "-c",
                    "mkfifo \"$1\" && exec 4<>\"$1\" 3>\"$1\" && exec 4<&- && shift && "
                    "exec \"$0\" \"$@\" >&3 3>&-",
                    viewer, fifo, big});
    session.pressKey();
    const processResult result = session.finish();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
}

} // namespace

// sprout-render interrupted while it writes a picture: by SIGINT, SIGTERM or
// SIGHUP it ends with that signal, by a file-size limit with a message; an
// older picture stays as it was and no temporary file is left behind.
#include "tests/support/child_process.h"
#include "tests/support/file_contents.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <set>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

const std::string renderer = SPROUT_BINARY_DIR "/tools/sprout-render";
const std::string program = "{a:aa-[-a+a+a]+[+a-a-a];}a";

// Waits until a file whose name holds `part` is created in the watched
// directory; false at the deadline.
bool awaitCreated(int watch, const std::string& part, int milliseconds) {
    alignas(inotify_event) char buffer[4096];
    pollfd ready{watch, POLLIN, 0};
    while (poll(&ready, 1, milliseconds) > 0) {
        const ssize_t size = read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::string(event->name).find(part) != std::string::npos) {
                return true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

// Long writes: a large PNG, and a GIF whose file is open for every frame.
std::vector<std::string> slowWrite(const std::string& file, const std::string& out) {
    if (out.size() > 4 && out.substr(out.size() - 4) == ".gif") {
        return {file,      out,       "--scale", "4",       "--grow",  "4",       "--click",
                "255,501", "--click", "255,501", "--click", "255,501", "--click", "255,501"};
    }
    return {file, out, "--scale", "8", "--grow", "4"};
}

class ToolsInterruptedWrite : public testing::TestWithParam<std::pair<int, const char*>> {};

TEST_P(ToolsInterruptedWrite, SignalEndsTheRunAndRemovesTheTemporaryFile) {
    const auto [signal, format] = GetParam();
    temporaryDirectory directory;
    const std::string file = directory.write("bush.txt", program);
    const std::string out = directory.write(std::string("old") + format, "the previous picture");
    const std::set<std::string> before = namesIn(directory.path());

    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, directory.path().c_str(), IN_CREATE), 0);
    // The test's own caller may have left these signals ignored.
    std::vector<std::string> argv{"env", "--default-signal=INT,TERM,HUP", renderer};
    const std::vector<std::string> arguments = slowWrite(file, out);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    childProcess render(argv);
    const bool created = awaitCreated(watch, ".partial-", 10000);
    close(watch);
    ASSERT_TRUE(created) << "no temporary file appeared";
    ASSERT_EQ(kill(render.pid(), signal), 0);
    const processResult result = render.finish(std::chrono::seconds(10));

    EXPECT_FALSE(result.exited) << "status " << result.status << ": the write was over";
    EXPECT_EQ(result.status, signal);
    EXPECT_EQ(contentsOf(out), "the previous picture");
    EXPECT_EQ(namesIn(directory.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, ToolsInterruptedWrite,
                         testing::Values(std::pair{SIGINT, ".png"}, std::pair{SIGTERM, ".png"},
                                         std::pair{SIGHUP, ".png"}, std::pair{SIGINT, ".gif"},
                                         std::pair{SIGTERM, ".gif"}, std::pair{SIGHUP, ".gif"}),
                         [](const auto& info) {
                             return std::string(sigabbrev_np(info.param.first)) + "_" +
                                    (info.param.second + 1);
                         });

TEST(ToolsInterruptedWriteLimit, FileSizeLimitIsAWriteErrorWithAMessage) {
    temporaryDirectory directory;
    const std::string file = directory.write("bush.txt", program);
    for (const char* format : {".png", ".gif"}) {
        SCOPED_TRACE(format);
        const std::string out =
            directory.write(std::string("old") + format, "the previous picture");
        const std::set<std::string> before = namesIn(directory.path());
        // No trap in the shell: the limit's signal reaches the renderer as the
        // system sends it.
        std::vector<std::string> argv{"/bin/sh", "-c", "ulimit -f 8; exec \"$0\" \"$@\"", renderer};
        const std::vector<std::string> arguments = slowWrite(file, out);
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const processResult result = runProcess(argv);
        EXPECT_TRUE(result.exited) << "signal " << result.status;
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err.rfind("sprout-render: cannot write " + out + ": ", 0), 0u)
            << result.err;
        EXPECT_NE(result.err.find("File too large\n"), std::string::npos) << result.err;
        EXPECT_EQ(contentsOf(out), "the previous picture");
        EXPECT_EQ(namesIn(directory.path()), before);
    }
}

} // namespace

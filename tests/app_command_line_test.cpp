// The viewer's command line, loading and echo, run as a real process. Every
// case that gets past loading ends at once on a video driver that does not
// exist, right after the echo.
#include "tests/support/child_process.h"
#include "tests/support/exit_expectation.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string viewer = SPROUT_BINARY_DIR "/app/sprout";

// The list is taken by value, so putting the program in front as its own first argument leaves the
// caller's list alone.
processResult runProgram(const std::string& program, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), program);
    processOptions options;
    options.environment["SDL_VIDEODRIVER"] = "nonexistent";
    options.environment["SDL_AUDIODRIVER"] = "dummy";
    return runProcess(arguments, options);
}

processResult runViewer(const std::vector<std::string>& arguments) {
    return runProgram(viewer, arguments);
}

TEST(AppCommandLine, WrongArgumentCountIsRefused) {
    // One argument is the only count left out, and the names need not exist because the count
    // alone is expected to be refused. The first element spells out its type since the nested
    // braces give the loop nothing to deduce it from.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"a", "b"}, {"a", "b", "c"}}) {
        processResult result = runViewer(arguments);
        SCOPED_TRACE(arguments.size());
        expectExit(result, 1);
        EXPECT_EQ(result.out, "invalid argument\n");
        EXPECT_EQ(result.err, "usage: sprout FILE\n");
    }
}

TEST(AppCommandLine, FileThatCannotBeReadIsReported) {
    temporaryDirectory directory;
    const std::string missing = directory.path() + "/missing.txt";
    // The three paths fail differently: the last name is missing, the path is a directory, or a
    // directory on the way is missing. Each expected reason is the system's own error text.
    struct {
        std::string path;
        const char* reason;
    } cases[] = {{missing, "No such file or directory"},
                 {directory.path(), "Is a directory"},
                 {directory.path() + "/missing/plant.txt", "No such file or directory"}};
    for (const auto& [path, reason] : cases) {
        processResult result = runViewer({path});
        SCOPED_TRACE(path);
        expectExit(result, 1);
        EXPECT_EQ(result.out, "") << "no echo, no window";
        EXPECT_EQ(result.err, "sprout: cannot open " + path + ": " + reason + "\n");
    }
}

TEST(AppCommandLine, FileWithoutReadPermissionIsReported) {
    temporaryDirectory directory;
    std::string path = directory.write("secret.txt", "{a:b;}a\n");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    std::vector<std::string> arguments = {path};
    if (geteuid() == 0) {
        // Root reads every file whatever its mode: run the viewer as nobody.
        if (access("/usr/bin/setpriv", X_OK) != 0) {
            GTEST_SKIP() << "running as root without setpriv";
        }
        // The viewer runs here as user 65534, which must be able to search the directory. Were it
        // closed, the same message would come from the directory and the file's mode 0 would go
        // untested.
        ASSERT_EQ(chmod(directory.path().c_str(), 0755), 0);
        // setpriv changes the ids, drops root's supplementary groups and then becomes the viewer,
        // so the exit status and both outputs checked below are the viewer's.
        arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", viewer, path};
    }
    processResult result =
        geteuid() == 0 ? runProgram("/usr/bin/setpriv", arguments) : runProgram(viewer, arguments);
    expectExit(result, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "sprout: cannot open " + path + ": Permission denied\n");
}

TEST(AppCommandLine, EchoesTheJoinedLinesThenReportsTheMissingWindow) {
    temporaryDirectory directory;
    // Line ends vanish wherever they stand and the echo adds a single one: the fourth file loses
    // six line feeds. An empty file still loads and echoes as a bare line feed.
    struct {
        const char* file;
        const char* echo;
    } cases[] = {{"{a:a[+a]a;}\na\n", "{a:a[+a]a;}a\n"},
                 {"{a:a[+a]a;}\r\na\r\n", "{a:a[+a]a;}a\n"},
                 {"{a:b;}\na", "{a:b;}a\n"},
                 {"\n{a:b;}\n\n\na\n\n", "{a:b;}a\n"},
                 {"", "\n"}};
    for (const auto& [file, echo] : cases) {
        std::string path = directory.write("program.txt", file);
        processResult result = runViewer({path});
        SCOPED_TRACE(file);
        expectExit(result, 1);
        EXPECT_EQ(result.out, echo);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the reason after it open.
        EXPECT_EQ(result.err.rfind("sprout: cannot open the window: ", 0), 0u) << result.err;
        EXPECT_EQ(result.err.back(), '\n');
        // The first line feed is also the last character, so the message is exactly one line.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    }
}

} // namespace

// The install rules, the Debian package and the scripts a newcomer runs first:
// installed into a temporary DESTDIR and run from there; scripts/package and
// scripts/run called from a directory of their own, sharing one build, with
// the package's contents, its dependencies and lintian.
#include "tests/support/child_process.h"
#include "tests/support/file_contents.h"
#include "tests/support/line_ends.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The answer is the shell's exit status, which is that of `command -v`: nonzero when the name is
// not found.
bool onPath(const std::string& tool) {
    return runProcess({"/bin/sh", "-c", "command -v " + tool}).status == 0;
}

// `argv` run with `directory` as its working directory.
processResult runIn(const std::string& directory, std::vector<std::string> argv,
                    const processOptions& options,
                    std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    // The shell takes `directory` as "$0" and the original arguments as "$@", so neither needs
    // quoting. `&&` keeps the program from running in the wrong place if the cd fails, and `exec`
    // puts it in the shell's stead, so the status returned is its own.
    argv.insert(argv.begin(), {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", directory});
    return runProcess(argv, options, timeout);
}

TEST(ProjectPackaging, InstalledProgramsRunWithTheirManualPagesAndExamples) {
    temporaryDirectory directory;
    const std::string root = directory.path() + "/root";
    processOptions options;
    // Goes in front of the /usr prefix, so the installation needs no rights outside the temporary
    // directory.
    options.environment["DESTDIR"] = root;
    const processResult installed =
        runProcess({"cmake", "--install", SPROUT_BINARY_DIR, "--prefix", "/usr"}, options);
    ASSERT_EQ(installed.status, 0) << installed.err;

    for (const char* file :
         {"/usr/bin/sprout", "/usr/bin/sprout-render", "/usr/share/man/man1/sprout.1.gz",
          "/usr/share/man/man1/sprout-render.1.gz", "/usr/share/doc/sprout/copyright",
          "/usr/share/doc/sprout/changelog.Debian.gz"}) {
        EXPECT_TRUE(fs::exists(root + file)) << file;
    }
    const processResult version = runProcess({root + "/usr/bin/sprout", "--version"});
    EXPECT_EQ(version.out, "sprout " SPROUT_VERSION "\n");
    const std::string example = root + "/usr/share/doc/sprout/examples/sprouting-plant.txt";
    const processResult checked = runProcess({root + "/usr/bin/sprout-render", "--check", example});
    EXPECT_EQ(checked.status, 0) << checked.out;
    const processResult drawn =
        runProcess({root + "/usr/bin/sprout-render", example, directory.path() + "/plant.png"});
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_TRUE(fs::exists(directory.path() + "/plant.png"));

    // Unpacked and compared whole, which shows that the installed page is the one in the source
    // tree and not merely that some file has its name.
    const processResult page = runProcess(
        {"/bin/sh", "-c", "gzip -dc \"$0\"", root + "/usr/share/man/man1/sprout-render.1.gz"});
    EXPECT_EQ(page.out, contentsOf(SPROUT_SOURCE_DIR "/man/sprout-render.1"));

    // Written by hand beside the project's version, so they must move with it.
    for (const char* page : {"/man/sprout.1", "/man/sprout-render.1"}) {
        // Just the first line counts, where the page's title stands; a mention of the version
        // further down would not do.
        const std::string text = contentsOf(std::string(SPROUT_SOURCE_DIR) + page);
        EXPECT_NE(text.substr(0, text.find('\n')).find("\"sprout " SPROUT_VERSION "\""),
                  std::string::npos)
            << page;
    }
    const std::string changelog = contentsOf(SPROUT_SOURCE_DIR "/packaging/changelog.Debian");
    // rfind with position 0 can match at the very start alone, so this asks whether the newest
    // entry, which a Debian changelog keeps on top, is for this version.
    EXPECT_EQ(changelog.rfind("sprout (" SPROUT_VERSION "-1) ", 0), 0u) << changelog;
}

TEST(ProjectPackaging, ScriptsFromAnotherDirectoryPackageAndRunOneBuild) {
    // All tools are looked for before the long build starts, and the first one missing skips the
    // test.
    for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps", "objdump", "file", "lintian"}) {
        if (!onPath(tool)) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    temporaryDirectory directory;
    const std::string caller = directory.path() + "/elsewhere";
    fs::create_directory(caller);
    // Both folders as seen from the caller, as a user would name them.
    processOptions options;
    // Relative on purpose: they must be taken from the caller's directory, giving
    // elsewhere/release and, beside elsewhere, package. The checks below look in exactly these two
    // places.
    options.environment["SPROUT_RELEASE_DIR"] = "release";
    options.environment["SPROUT_PACKAGE_DIR"] = "../package";
    // A video driver SDL does not have makes opening the window fail even on a machine with a
    // display, so sprout ends by itself. The dummy audio driver keeps it off the sound hardware.
    options.environment["SDL_VIDEODRIVER"] = "nonexistent";
    options.environment["SDL_AUDIODRIVER"] = "dummy";

    // Includes a whole build, so it gets 400 seconds in place of runIn's 60.
    const processResult packaged =
        runIn(caller, {SPROUT_SOURCE_DIR "/scripts/package"}, options, std::chrono::seconds(400));
    ASSERT_FALSE(packaged.timedOut);
    ASSERT_EQ(packaged.status, 0) << packaged.out << packaged.err;
    const std::string architecture = runProcess({"dpkg", "--print-architecture"}).out;
    // The tool's answer ends in a line end, which is cut off: "amd64\n" gives a name ending in
    // "-1_amd64.deb". Asking dpkg lets the test run on other architectures too.
    const std::string deb = directory.path() + "/package/sprout_" SPROUT_VERSION "-1_" +
                            architecture.substr(0, architecture.find('\n')) + ".deb";
    ASSERT_TRUE(fs::exists(deb)) << packaged.out;
    EXPECT_TRUE(fs::exists(caller + "/release/app/sprout"));
    // Besides errors, complaints about the manual pages fail the test at any severity, since
    // lintian names them with "manpage" or "groff" in the tag.
    for (const char* tag : {"E: ", "manpage", "groff"}) {
        EXPECT_EQ(packaged.out.find(tag), std::string::npos) << packaged.out;
    }

    const std::string contents = runProcess({"dpkg-deb", "--contents", deb}).out;
    // Each name ends with its line end, so that sprout is not taken as found because sprout-render
    // is there.
    for (const char* file :
         {"./usr/bin/sprout\n", "./usr/bin/sprout-render\n", "./usr/share/man/man1/sprout.1.gz\n",
          "./usr/share/man/man1/sprout-render.1.gz\n", "./usr/share/doc/sprout/copyright\n",
          "./usr/share/doc/sprout/examples/sprouting-plant.txt\n"}) {
        EXPECT_NE(contents.find(file), std::string::npos) << file;
    }
    const std::string depends = runProcess({"dpkg-deb", "--field", deb, "Depends"}).out;
    for (const char* library : {"libsdl1.2debian", "libpng16-16", "libgif7"}) {
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    }
    // Reads the program out of the package itself, since the one in the build folder may still
    // have its symbols.
    const processResult stripped =
        runProcess({"/bin/sh", "-c",
                    "dpkg-deb --fsys-tarfile \"$0\" | tar -xO ./usr/bin/sprout | file -", deb});
    EXPECT_NE(stripped.out.find(", stripped"), std::string::npos) << stripped.out;

    // scripts/run finds the build made and opens the file the caller names;
    // without a display sprout ends after its echo.
    const std::string script = SPROUT_SOURCE_DIR "/scripts/run";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the script reads it. Its two lines come back from sprout joined, as "{a:a[+a]a;}a".
    std::ofstream(caller + "/mine.txt") << "{a:a[+a]a;}\na\n";
    const processResult mine = runIn(caller, {script, "mine.txt"}, options);
    EXPECT_EQ(mine.status, 1) << mine.err;
    EXPECT_EQ(mine.out, "{a:a[+a]a;}a\n");
    EXPECT_NE(mine.err.find("sprout: cannot open the window"), std::string::npos) << mine.err;

    // The name was given bare, yet the message must show it with the caller's directory in front.
    // The empty output shows that nothing was echoed before the failure.
    const processResult missing = runIn(caller, {script, "none.txt"}, options);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("sprout: cannot open " + caller +
                               "/none.txt: No such file or directory\n"),
              std::string::npos)
        << missing.err;

    // Without a file the script falls back on the sprouting plant example, recognised by its echo.
    const processResult first = runIn(caller, {script}, options);
    EXPECT_EQ(first.out,
              withoutLineEnds(contentsOf(SPROUT_SOURCE_DIR "/examples/sprouting-plant.txt")) +
                  "\n");

    EXPECT_EQ(runIn(caller, {script, "--version"}, options).out, "sprout " SPROUT_VERSION "\n");
    // more.txt is never created: the count of arguments is refused first, so the usage line is all
    // that appears on the error output.
    const processResult two = runIn(caller, {script, "mine.txt", "more.txt"}, options);
    EXPECT_EQ(two.status, 2);
    EXPECT_EQ(two.err, "usage: scripts/run [FILE]\n");
}

} // namespace

// The install rules and the Debian package: installed into a temporary
// DESTDIR and run from there, and the .deb built by scripts/package in a
// directory of its own, with its contents, its dependencies and lintian.
#include "tests/support/child_process.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// `command -v` is built into the shell, hence the /bin/sh. The name is pasted into the script
// text, so it must be a single plain word.
bool onPath(const std::string& tool) {
    return runProcess({"/bin/sh", "-c", "command -v " + tool}).status == 0;
}

TEST(Packaging, InstalledProgramsRunWithTheirManualPagesAndExamples) {
    temporaryDirectory directory;
    const std::string root = directory.path() + "/root";
    processOptions options;
    // CMake puts DESTDIR in front of the prefix, so /usr/bin/sprout lands in root +
    // "/usr/bin/sprout" and the system's own /usr is left alone.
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
}

TEST(Packaging, DebianPackageCarriesBothProgramsAndPassesLintian) {
    // Checked before anything is built, so a machine without the Debian tools skips at once
    // instead of failing halfway.
    for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps", "lintian"}) {
        if (!onPath(tool)) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    temporaryDirectory directory;
    processOptions options;
    options.environment["SPROUT_PACKAGE_DIR"] = directory.path() + "/build";
    const processResult packaged =
        runProcess({SPROUT_SOURCE_DIR "/scripts/package"}, options, std::chrono::seconds(170));
    ASSERT_FALSE(packaged.timedOut);
    ASSERT_EQ(packaged.status, 0) << packaged.out << packaged.err;
    // Stays empty when no package is found; the comparison of file names below then ends the test
    // before `deb` is handed to a tool.
    std::string deb;
    for (const auto& entry : fs::directory_iterator(directory.path() + "/build")) {
        if (entry.path().extension() == ".deb") {
            deb = entry.path().string();
        }
    }
    ASSERT_EQ(fs::path(deb).filename(), "sprout_" SPROUT_VERSION "-1_amd64.deb");
    // lintian starts its errors with "E: ", so warnings, which start with "W: ", do not fail the
    // test.
    EXPECT_EQ(packaged.out.find("E: "), std::string::npos) << packaged.out;

    const std::string contents = runProcess({"dpkg-deb", "--contents", deb}).out;
    // The line end is part of each name: without it "./usr/bin/sprout" would also be found in the
    // line of sprout-render.
    for (const char* file :
         {"./usr/bin/sprout\n", "./usr/bin/sprout-render\n", "./usr/share/man/man1/sprout.1.gz\n",
          "./usr/share/doc/sprout/examples/sprouting-plant.txt\n"}) {
        EXPECT_NE(contents.find(file), std::string::npos) << file;
    }
    const std::string depends = runProcess({"dpkg-deb", "--field", deb, "Depends"}).out;
    // Searched as parts of the field, so version bounds and longer names such as libpng16-16t64
    // match as well.
    for (const char* library : {"libsdl1.2debian", "libpng16-16", "libgif7"}) {
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    }
    // The argument after the script becomes "$0", which spares quoting the path. The program goes
    // from the archive to `file` through pipes, without being unpacked to disk.
    const processResult stripped =
        runProcess({"/bin/sh", "-c",
                    "dpkg-deb --fsys-tarfile \"$0\" | tar -xO ./usr/bin/sprout | file -", deb});
    // The comma matters: `file` says ", not stripped" of a program that still has its symbols, and
    // that does not contain ", stripped".
    EXPECT_NE(stripped.out.find(", stripped"), std::string::npos) << stripped.out;
}

} // namespace

// sprout-render writing its picture to paths of every kind: a regular file is
// replaced whole and keeps its mode and its links, a device or a FIFO is
// written directly with its errors reported, and the program file is never
// overwritten, whatever name it goes by.
#include "tests/support/child_process.h"
#include "tests/support/exit_expectation.h"
#include "tests/support/file_contents.h"
#include "tests/support/row_names.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string renderer = SPROUT_BINARY_DIR "/tools/sprout-render";
const std::string plant = "{a:a[+a]a;}a[+a]a[-ao]|a";

processResult render(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), renderer);
    return runProcess(arguments);
}

// The renderer with `redirection` applied to it by a shell, e.g. ">>'f'".
processResult renderRedirected(const std::string& redirection,
                               const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirection, renderer};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runProcess(argv);
}

mode_t kindOf(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

mode_t permissionsOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A character device of this machine's kind (1, 3 is null, 1, 7 is full),
// made where the test may break it.
bool makeDevice(const std::string& path, unsigned minor) {
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

// Everything written to a FIFO while `run` runs.
std::string readFifoDuring(const std::string& fifo, const std::function<void()>& run) {
    // Opened both ways first, so that neither the reader nor the renderer
    // waits for the other, and the end comes only once both have closed.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const int keeper = open(fifo.c_str(), O_WRONLY);
    fcntl(reader, F_SETFL, 0);
    std::string received;
    std::thread drain([&] {
        char chunk[4096];
        ssize_t count = 0;
        while ((count = read(reader, chunk, sizeof chunk)) > 0) {
            received.append(chunk, static_cast<std::size_t>(count));
        }
    });
    run();
    close(keeper);
    drain.join();
    close(reader);
    return received;
}

// Each case runs for a PNG and for an animated GIF, which must follow the
// same rules.
class ToolsOutputPath : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        program = directory.write("plant.txt", plant);
        reference = directory.path() + "/reference" + GetParam();
        expectExit(render({program, reference, "--grow", "2"}), 0);
        picture = contentsOf(reference);
        ASSERT_GT(picture.size(), 100u);
    }

    std::string in(const std::string& name) const {
        return directory.path() + "/" + name + GetParam();
    }
    processResult renderTo(const std::string& out) const {
        return render({program, out, "--grow", "2"});
    }
    void expectRefused(const processResult& result, const std::string& out,
                       const std::string& reason) const {
        expectExit(result, 1);
        EXPECT_EQ(result.err, "sprout-render: cannot write " + out + ": " + reason + "\n");
    }

    temporaryDirectory directory;
    std::string program;
    std::string reference;
    std::string picture;
};

TEST_P(ToolsOutputPath, RegularFileIsReplacedWholeAndKeepsItsModeAndLinks) {
    const std::string secret = in("secret");
    directory.write(std::filesystem::path(secret).filename(), "old");
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    expectExit(renderTo(secret), 0);
    EXPECT_EQ(contentsOf(secret), picture);
    EXPECT_EQ(permissionsOf(secret), 0600u);

    // A chain of links, relative ones through another directory among them:
    // the file at its end gets the picture and every link stays.
    const std::string target = in("target");
    directory.write(std::filesystem::path(target).filename(), "old");
    std::filesystem::create_directory(directory.path() + "/links");
    const std::string first = directory.path() + "/links/first" + GetParam();
    const std::string second = in("second");
    std::filesystem::create_symlink("../target" + std::string(GetParam()), first);
    std::filesystem::create_symlink("links/first" + std::string(GetParam()), second);
    expectExit(renderTo(second), 0);
    EXPECT_EQ(contentsOf(target), picture);
    EXPECT_EQ(kindOf(first), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(kindOf(second), static_cast<mode_t>(S_IFLNK));

    // A link to nothing yet: the file appears where it points.
    const std::string dangling = in("dangling");
    std::filesystem::create_symlink("made" + std::string(GetParam()), dangling);
    expectExit(renderTo(dangling), 0);
    EXPECT_EQ(kindOf(dangling), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(contentsOf(in("made")), picture);

    // The longest name the directory takes, with no room for a suffix.
    const std::string longName =
        std::string(NAME_MAX - std::string(GetParam()).size(), 'n') + GetParam();
    expectExit(renderTo(directory.path() + "/" + longName), 0);
    EXPECT_EQ(contentsOf(directory.path() + "/" + longName), picture);

    for (const std::string& name : namesIn(directory.path())) {
        EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
    }
}

TEST_P(ToolsOutputPath, PathsThatCannotTakeAPictureAreReportedAndKeptAsTheyWere) {
    const std::string loop = in("loop");
    std::filesystem::create_symlink(std::filesystem::path(loop).filename(), loop);
    expectRefused(renderTo(loop), loop, "Too many levels of symbolic links");

    const std::string folder = in("folder");
    std::filesystem::create_directory(folder);
    expectRefused(renderTo(folder), folder, "Is a directory");
    const std::string linkToFolder = in("link-to-folder");
    std::filesystem::create_symlink(folder, linkToFolder);
    expectRefused(renderTo(linkToFolder), linkToFolder, "Is a directory");
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    expectRefused(render({program, "", "--grow", "2"}), "", "No such file or directory");
}

TEST_P(ToolsOutputPath, WhatMayNotBeWrittenKeepsTheOldPicture) {
    // A file in a directory that cannot be written may itself be writable,
    // but a whole picture can only appear beside it: it stays as it was
    // rather than be left half written. A read-only file in a directory that
    // can be written is kept too, as writing it in place would keep it.
    const std::string locked = directory.path() + "/locked";
    const std::string open = directory.path() + "/open";
    std::filesystem::create_directory(locked);
    std::filesystem::create_directory(open);
    const std::string inLocked = locked + "/old" + GetParam();
    const std::string readOnly = open + "/old" + GetParam();
    for (const auto& [file, mode] : {std::pair{inLocked, 0666}, std::pair{readOnly, 0444}}) {
        { std::ofstream(file) << "the previous picture"; }
        ASSERT_EQ(chmod(file.c_str(), static_cast<mode_t>(mode)), 0);
    }
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(chmod(directory.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(program.c_str(), 0644), 0);
    if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "running as root without setpriv";
    }
    for (const std::string& old : {inLocked, readOnly}) {
        SCOPED_TRACE(old);
        std::vector<std::string> argv{renderer, program, old, "--grow", "2"};
        if (geteuid() == 0) {
            // Root may write anything: run as nobody.
            argv.insert(argv.begin(),
                        {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        }
        expectRefused(runProcess(argv), old, "Permission denied");
        EXPECT_EQ(contentsOf(old), "the previous picture");
    }
    ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
    EXPECT_EQ(namesIn(locked), std::set<std::string>{"old" + std::string(GetParam())});
    EXPECT_EQ(namesIn(open), std::set<std::string>{"old" + std::string(GetParam())});
}

TEST_P(ToolsOutputPath, DevicesFifosAndStandardOutputAreWrittenDirectly) {
    // Standard output, by "-" and by the name the system gives it; a name
    // without ".gif" asks for a PNG.
    if (GetParam() == std::string(".png")) {
        const processResult dash = render({program, "-", "--grow", "2"});
        expectExit(dash, 0);
        EXPECT_TRUE(dash.out == picture);
        const processResult named = render({program, "/dev/stdout", "--grow", "2"});
        expectExit(named, 0);
        EXPECT_TRUE(named.out == picture);
    }

    const std::string fifo = in("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string received = readFifoDuring(fifo, [&] { expectExit(renderTo(fifo), 0); });
    EXPECT_TRUE(received == picture) << received.size() << " bytes";
    EXPECT_EQ(kindOf(fifo), static_cast<mode_t>(S_IFIFO));

    const std::string full = in("full");
    const std::string null = in("null");
    if (!makeDevice(full, 7) || !makeDevice(null, 3)) {
        GTEST_SKIP() << "no right to make devices";
    }
    // The encoder may meet the full device first and say so in its words.
    const processResult onFull = renderTo(full);
    expectExit(onFull, 1);
    EXPECT_EQ(onFull.err.rfind("sprout-render: cannot write " + full + ": ", 0), 0u) << onFull.err;
    EXPECT_NE(onFull.err.find("No space left on device\n"), std::string::npos) << onFull.err;
    expectExit(renderTo(null), 0);
    EXPECT_EQ(kindOf(full), static_cast<mode_t>(S_IFCHR));
    EXPECT_EQ(kindOf(null), static_cast<mode_t>(S_IFCHR));
    for (const std::string& name : namesIn(directory.path())) {
        EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ToolsOutputPath, testing::Values(".png", ".gif"),
                         [](const auto& info) { return std::string(info.param + 1); });

// A symlink in a sticky folder that anyone may write, as /tmp is: followed
// only when it is the renderer's own or the folder owner's, as the kernel's
// protection for such links does, so that nobody can aim another user's
// render at a file of theirs.
struct sharedFolderCase {
    const char* name;
    uid_t linkOwner;
    uid_t folderOwner;
    mode_t folderMode;
    bool followed;
};

void PrintTo(const sharedFolderCase& row, std::ostream* out) {
    *out << row.name;
}

constexpr uid_t nobody = 65534;

class ToolsOutputPathSharedFolder : public testing::TestWithParam<sharedFolderCase> {};

TEST_P(ToolsOutputPathSharedFolder, ALinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
    const sharedFolderCase& row = GetParam();
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a link to another user needs root";
    }
    temporaryDirectory directory;
    const std::string program = directory.write("plant.txt", plant);
    const std::string target = directory.write("target.png", "the previous picture");
    const std::string shared = directory.path() + "/shared";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), row.folderMode), 0);
    ASSERT_EQ(chown(shared.c_str(), row.folderOwner, row.folderOwner), 0);
    const std::string link = shared + "/out.png";
    std::filesystem::create_symlink(target, link);
    ASSERT_EQ(lchown(link.c_str(), row.linkOwner, row.linkOwner), 0);
    // The same link reached through one of the renderer's own.
    const std::string ownLink = shared + "/own.png";
    std::filesystem::create_symlink(link, ownLink);

    for (const std::string& out : {link, ownLink}) {
        SCOPED_TRACE(out);
        const processResult result = render({program, out});
        if (row.followed) {
            expectExit(result, 0);
            EXPECT_EQ(contentsOf(target).rfind("\x89PNG", 0), 0u);
            ASSERT_TRUE(std::ofstream(target) << "the previous picture");
        } else {
            expectExit(result, 1);
            EXPECT_EQ(result.err, "sprout-render: cannot write " + out + ": " + link +
                                      " is a symlink of another user in a sticky folder that "
                                      "anyone may write: it is not followed\n");
            EXPECT_EQ(contentsOf(target), "the previous picture");
        }
        EXPECT_EQ(kindOf(link), static_cast<mode_t>(S_IFLNK));
        EXPECT_EQ(namesIn(shared), (std::set<std::string>{"out.png", "own.png"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, ToolsOutputPathSharedFolder,
    testing::Values(sharedFolderCase{"another user's link", nobody, 0, 01777, false},
                    sharedFolderCase{"one's own link", 0, 0, 01777, true},
                    sharedFolderCase{"the folder owner's link", nobody, nobody, 01777, true},
                    sharedFolderCase{"a folder that is not sticky", nobody, 0, 0777, true},
                    sharedFolderCase{"a sticky folder others may not write", nobody, 0, 01775,
                                     true}),
    printedRowName{});

TEST(ToolsOutputPathProgram, TheProgramFileIsNeverOverwritten) {
    temporaryDirectory directory;
    const std::string program = directory.write("plant.txt", plant);
    const std::string hardLink = directory.path() + "/hard.txt";
    const std::string symbolicLink = directory.path() + "/soft.txt";
    std::filesystem::create_hard_link(program, hardLink);
    std::filesystem::create_symlink(program, symbolicLink);
    const std::string relative = directory.path() + "/./plant.txt";
    for (const std::string& out : {program, hardLink, symbolicLink, relative}) {
        SCOPED_TRACE(out);
        const processResult result = render({program, out});
        expectExit(result, 1);
        EXPECT_EQ(result.err, "sprout-render: cannot write " + out + ": it is the program file\n");
        EXPECT_EQ(contentsOf(program), plant);
    }
    const processResult appended = renderRedirected(">>'" + program + "'", {program, "-"});
    expectExit(appended, 1);
    EXPECT_EQ(appended.err, "sprout-render: cannot write -: standard output is the program file\n");
    EXPECT_EQ(contentsOf(program), plant);
}

TEST(ToolsOutputPathProgram, SwappedArgumentsLeaveTheProgramAlone) {
    // The picture given as the program and the program as the picture.
    temporaryDirectory directory;
    const std::string program = directory.write("plant.txt", plant);
    for (const char* format : {".png", ".gif"}) {
        SCOPED_TRACE(format);
        const std::string picture = directory.path() + "/picture" + format;
        expectExit(render({program, picture}), 0);
        const processResult swapped = render({picture, program});
        expectExit(swapped, 1);
        EXPECT_EQ(swapped.err, "sprout-render: cannot write " + program + ": " + picture +
                                   " is a picture and this is not: are the two swapped?\n");
        EXPECT_EQ(contentsOf(program), plant);
        // A picture may still be drawn from any bytes into a new file.
        expectExit(render({picture, directory.path() + "/new.png"}), 0);
    }
}

TEST(ToolsOutputPathProgram, DoubleDashEndsTheOptions) {
    temporaryDirectory directory;
    directory.write("-plant.txt", plant);
    directory.write("--help", plant);
    const std::string chdirAndRender = "cd \"$1\" && shift && exec \"$0\" \"$@\"";
    const auto inDirectory = [&](std::vector<std::string> arguments) {
        std::vector<std::string> argv{"/bin/sh", "-c", chdirAndRender, renderer, directory.path()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runProcess(argv);
    };
    expectExit(inDirectory({"--", "-plant.txt", "-out.png"}), 0);
    EXPECT_TRUE(std::filesystem::exists(directory.path() + "/-out.png"));
    expectExit(inDirectory({"--grow", "1", "--", "--help", "--version"}), 0);
    EXPECT_TRUE(std::filesystem::exists(directory.path() + "/--version"));
    const processResult option = inDirectory({"-plant.txt", "out.png"});
    expectExit(option, 2);
    EXPECT_EQ(option.err.rfind("sprout-render: unknown option -plant.txt\n", 0), 0u);
}

} // namespace

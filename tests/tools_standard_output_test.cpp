// Standard output that cannot take what is written to it: a full device, a
// closed descriptor, a pipe whose reader has gone. sprout-render still writes
// its picture and says with its status that the text was lost; the viewer
// says so and goes on to its window, quietly when nobody reads.
#include "tests/support/child_process.h"
#include "tests/support/exit_expectation.h"
#include "tests/support/file_contents.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using namespace std::chrono_literals;

const std::string viewer = SPROUT_BINARY_DIR "/app/sprout";
const std::string renderer = SPROUT_BINARY_DIR "/tools/sprout-render";

struct brokenOutput {
    const char* name;
    const char* reason;
};

void PrintTo(const brokenOutput& output, std::ostream* stream) {
    *stream << output.name;
}

const brokenOutput brokenOutputs[] = {
    {"full device", "No space left on device"},
    {"closed", "Bad file descriptor"},
    {"pipe without reader", "Broken pipe"},
};

class ToolsBrokenOutput : public testing::TestWithParam<brokenOutput> {
  protected:
    void SetUp() override {
        program = directory.write("plant.txt", "{a:a[+a]a;}a");
        full = directory.path() + "/full";
        fifo = directory.path() + "/fifo";
        if (name() == "full device" && mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
            GTEST_SKIP() << "no right to make devices";
        }
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    }

    std::string name() const { return GetParam().name; }

    // `argv` with its standard output broken this way, through a shell.
    processResult run(std::vector<std::string> argv, processOptions options = {},
                      std::chrono::milliseconds timeout = 10s) const {
        std::string script;
        if (name() == "full device") {
            script = "exec \"$0\" \"$@\" >'" + full + "'";
        } else if (name() == "closed") {
            script = "exec \"$0\" \"$@\" >&-";
        } else {
            // Both ends held, then the reading one let go: no reader is left.
            script = "exec 4<>'" + fifo + "' 3>'" + fifo +
                     "' && exec 4<&- && exec \"$0\" \"$@\" >&3 3>&-";
        }
        argv.insert(argv.begin(), {"/bin/sh", "-c", script});
        options.environment["SDL_AUDIODRIVER"] = "dummy";
        return runProcess(argv, options, timeout);
    }

    temporaryDirectory directory;
    std::string program;
    std::string full;
    std::string fifo;
};

TEST_P(ToolsBrokenOutput, RendererWritesThePictureAndFailsForTheText) {
    const std::string lost =
        "sprout-render: cannot write standard output: " + std::string(GetParam().reason) + "\n";
    for (const char* format : {".png", ".gif"}) {
        SCOPED_TRACE(format);
        const std::string reference = directory.path() + "/reference" + format;
        expectExit(runProcess({renderer, program, reference, "--grow", "8"}), 0);
        const std::string out = directory.path() + "/out" + format;
        const processResult result = run({renderer, program, out, "--grow", "8", "--print-text"});
        expectExit(result, 1);
        EXPECT_EQ(result.err, lost);
        EXPECT_TRUE(contentsOf(out) == contentsOf(reference)) << "the picture is whole";
    }
    const processResult picture = run({renderer, program, "-"});
    expectExit(picture, 1);
    EXPECT_EQ(picture.err,
              "sprout-render: cannot write -: " + std::string(GetParam().reason) + "\n");

    const std::string mistaken = directory.write("mistaken.txt", "{F:FF;}F");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"--version"}, {"--check", mistaken}}) {
        SCOPED_TRACE(arguments[0]);
        std::vector<std::string> argv = arguments;
        argv.insert(argv.begin(), renderer);
        const processResult result = run(argv);
        expectExit(result, 1);
        EXPECT_EQ(result.err, lost);
    }
}

TEST_P(ToolsBrokenOutput, ViewerGoesOnToItsWindow) {
    // Far more than a pipe holds, so that the echo meets the missing reader.
    const std::string big = directory.write("big.txt", "{a:b;}" + std::string(1 << 20, 'a'));
    processOptions options;
    options.environment["SDL_VIDEODRIVER"] = "dummy";
    // On the dummy driver nothing ends the run: running at the deadline means
    // it got past the echo.
    const processResult result = run({viewer, big}, options, 1500ms);
    EXPECT_TRUE(result.timedOut) << (result.exited ? "status " : "signal ") << result.status;
    if (name() == "pipe without reader") {
        EXPECT_EQ(result.err, "") << "nobody reading is nobody's fault";
    } else {
        EXPECT_EQ(result.err, "sprout: cannot write the program text: " +
                                  std::string(GetParam().reason) + "\n");
    }
}

TEST_P(ToolsBrokenOutput, ViewerHelpThatIsLostFails) {
    if (name() == "pipe without reader") {
        GTEST_SKIP() << "the viewer's help ends by SIGPIPE there, as any program's would";
    }
    for (const char* question : {"--help", "--version"}) {
        SCOPED_TRACE(question);
        const processResult result = run({viewer, question});
        expectExit(result, 1);
        EXPECT_EQ(result.err,
                  "sprout: cannot write standard output: " + std::string(GetParam().reason) + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ToolsBrokenOutput, testing::ValuesIn(brokenOutputs),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 name += c == ' ' ? '_' : c;
                             }
                             return name;
                         });

} // namespace

/*
 * Starts a program with fork and exec, collects what it writes through pipes and turns its end
 * into a processResult. Everything that allocates memory is prepared before the fork, and a
 * separate pipe tells the parent whether exec succeeded. From then on the pipe descriptors and the
 * `reaped` flag hold the state: a descriptor becomes -1 when it is closed, and the flag is set
 * once the exit status has been collected. Waiting, killing and destruction all go by these, so
 * they can follow each other in different orders.
 */
#include "tests/support/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using steadyClock = std::chrono::steady_clock;

// Searches the PATH of the test process itself, so a PATH given in processOptions reaches the
// child but does not affect which program is found. A name with a slash is used as it is.
std::string resolveProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t begin = 0;
    // For "/usr/bin:/bin", 13 characters long, `begin` takes the values 0, 9 and 14, and the last
    // one ends the loop.
    while (begin <= directories.size()) {
        std::size_t end = directories.find(':', begin);
        if (end == std::string::npos) {
            end = directories.size();
        }
        std::string candidate = directories.substr(begin, end - begin) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        begin = end + 1;
    }
    throw std::runtime_error("no program " + name + " on the PATH");
}

std::vector<std::string> environmentFor(const processOptions& options) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        std::size_t equals = text.find('=');
        if (equals != std::string::npos) {
            // Only the first "=" separates, so "A=b=c" gives the name "A" and the value "b=c".
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    // Applied after the inherited variables, so a value given here replaces one of the same name.
    for (const auto& [name, value] : options.environment) {
        if (value) {
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

// The pointers lead into the strings themselves, so `texts` has to stay alive and unchanged until
// exec. The closing null is how execve finds the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

struct pipeEnds {
    int read = -1;
    int write = -1;
};

pipeEnds makePipe() {
    int ends[2];
    // Close-on-exec keeps these ends out of programs started later; a stray copy of a write end
    // would hold back the end of file that readers wait for.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    return {ends[0], ends[1]};
}

void closeIfOpen(int& descriptor) {
    // Resetting to -1 makes a second call harmless and makes poll skip the entry.
    if (descriptor >= 0) {
        close(descriptor);
        descriptor = -1;
    }
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void becomeChild(const char* program, char** argv, char** envp, int out, int err,
                              int report, int reportTarget, int execFailure) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The copies made by dup2 do not inherit close-on-exec, so they survive exec while the
    // original pipe ends close.
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    int input = open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    if (report >= 0) {
        dup2(report, reportTarget);
    }
    execve(program, argv, envp);
    int error = errno;
    // Reached only when exec has failed; the constructor reads this number and throws.
    ssize_t ignored = write(execFailure, &error, sizeof error);
    (void)ignored;
    // _exit skips the exit handlers and stdio buffers copied from the test process, which exit
    // would run and flush a second time.
    _exit(127);
}

// Appends what is ready on `descriptor`; closes it at its end.
void drain(int& descriptor, std::string& into) {
    char chunk[65536];
    ssize_t count = read(descriptor, chunk, sizeof chunk);
    if (count > 0) {
        into.append(chunk, static_cast<std::size_t>(count));
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        closeIfOpen(descriptor);
    }
}

int millisecondsUntil(steadyClock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steadyClock::now());
    // Clamped because poll takes a negative timeout to mean waiting for ever.
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

} // namespace

childProcess::childProcess(const std::vector<std::string>& argv, const processOptions& options) {
    std::string program = resolveProgram(argv.at(0));
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = environmentFor(options);
    std::vector<char*> argumentPointers = pointersTo(arguments);
    std::vector<char*> environmentPointers = pointersTo(environment);

    int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Without capture, both outputs share `devNull`, which is closed once under its own name
    // below; that is why the write ends are closed separately only when capturing.
    pipeEnds out = options.captureOutput ? makePipe() : pipeEnds{-1, devNull};
    pipeEnds err = options.captureOutput ? makePipe() : pipeEnds{-1, devNull};
    pipeEnds report = options.reportDescriptor >= 0 ? makePipe() : pipeEnds{};
    pipeEnds execFailure = makePipe();

    child = fork();
    if (child == 0) {
        becomeChild(program.c_str(), argumentPointers.data(), environmentPointers.data(), out.write,
                    err.write, report.write, options.reportDescriptor, execFailure.write);
    }
    if (options.captureOutput) {
        closeIfOpen(out.write);
        closeIfOpen(err.write);
    }
    closeIfOpen(report.write);
    // The parent's own copy has to go before the read below, or that read would never see the end
    // of the pipe.
    closeIfOpen(execFailure.write);
    closeIfOpen(devNull);
    outPipe = out.read;
    errPipe = err.read;
    reportPipe = report.read;

    int error = 0;
    // Blocks until the child has either replaced itself, which closes the pipe and gives 0 bytes,
    // or sent the errno of its failed exec.
    ssize_t failed = read(execFailure.read, &error, sizeof error);
    closeIfOpen(execFailure.read);
    if (child < 0 || failed > 0) {
        int cause = child < 0 ? errno : error;
        if (child > 0) {
            waitpid(child, nullptr, 0);
            reaped = true;
        }
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(cause));
    }
}

childProcess::~childProcess() {
    kill();
    closeIfOpen(outPipe);
    closeIfOpen(errPipe);
    closeIfOpen(reportPipe);
}

void childProcess::reap(int waitStatus) {
    // From here on the system may reuse the process number, so no later call may wait for it or
    // signal it.
    reaped = true;
    result.exited = WIFEXITED(waitStatus);
    result.status = result.exited ? WEXITSTATUS(waitStatus) : WTERMSIG(waitStatus);
}

bool childProcess::running() {
    int waitStatus = 0;
    // WNOHANG returns 0 while the child still runs. Once it has ended, this call also stores its
    // status in `result`.
    if (!reaped && waitpid(child, &waitStatus, WNOHANG) == child) {
        reap(waitStatus);
    }
    return !reaped;
}

void childProcess::kill() {
    // The check for a positive number matters: kill with -1 would signal every process the user is
    // allowed to signal.
    if (!reaped && child > 0) {
        ::kill(child, SIGKILL);
        int waitStatus = 0;
        waitpid(child, &waitStatus, 0);
        reap(waitStatus);
    }
}

std::string childProcess::readReport(char stopAt, std::chrono::milliseconds timeout) {
    auto deadline = steadyClock::now() + timeout;
    std::string report;
    while (reportPipe >= 0 && report.find(stopAt) == std::string::npos &&
           steadyClock::now() < deadline) {
        pollfd waiting{reportPipe, POLLIN, 0};
        if (poll(&waiting, 1, millisecondsUntil(deadline)) > 0) {
            char byte;
            // One byte at a time, so nothing behind `stopAt` is taken from the pipe and a later
            // call goes on from there. At the deadline the text read so far is returned without
            // `stopAt`.
            ssize_t count = read(reportPipe, &byte, 1);
            if (count == 1) {
                report += byte;
            } else if (count == 0) {
                closeIfOpen(reportPipe);
            }
        }
    }
    return report;
}

processResult childProcess::finish(std::chrono::milliseconds timeout) {
    auto deadline = steadyClock::now() + timeout;
    while ((outPipe >= 0 || errPipe >= 0 || running()) && steadyClock::now() < deadline) {
        pollfd waiting[2] = {{outPipe, POLLIN, 0}, {errPipe, POLLIN, 0}};
        // Short slices: a child that has ended with its pipes shared elsewhere
        // is still noticed.
        if (poll(waiting, 2, std::min(millisecondsUntil(deadline), 5)) > 0) {
            // Any event counts, a hang-up included, because only a read that returns 0 gets the
            // descriptor closed.
            if (waiting[0].revents != 0) {
                drain(outPipe, result.out);
            }
            if (waiting[1].revents != 0) {
                drain(errPipe, result.err);
            }
        }
    }
    // Only a child that is itself still running at the deadline counts as timed out.
    if (running()) {
        result.timedOut = true;
        kill();
    }
    return result;
}

processResult runProcess(const std::vector<std::string>& argv, const processOptions& options,
                         std::chrono::milliseconds timeout) {
    childProcess process(argv, options);
    return process.finish(timeout);
}

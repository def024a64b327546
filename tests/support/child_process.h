// Runs other programs from tests: captured output, exit status, a deadline.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct processResult {
    bool exited = false;   // ended by exit(); otherwise by a signal
    int status = -1;       // exit status, or the signal's number
    bool timedOut = false; // killed with SIGKILL at the deadline
    std::string out;
    std::string err;
};

struct processOptions {
    // Added to (or, with no value, removed from) the test's own environment.
    std::map<std::string, std::optional<std::string>> environment;
    // Output of long-lived helpers that is never read goes to /dev/null.
    bool captureOutput = true;
    // When set, the write end of a pipe becomes this descriptor in the child;
    // `readReport` reads what it writes there.
    int reportDescriptor = -1;
};

// One child process. It is killed with SIGKILL and reaped when the object goes,
// and also when the test process dies, so nothing outlives a test.
class childProcess {
  public:
    childProcess(const std::vector<std::string>& argv, const processOptions& options = {});
    ~childProcess();
    childProcess(const childProcess&) = delete;
    childProcess& operator=(const childProcess&) = delete;

    pid_t pid() const { return child; }
    bool running();
    // Reads the report descriptor up to `stopAt` (included) or its end.
    std::string readReport(char stopAt, std::chrono::milliseconds timeout);
    // Collects the output and waits for the end; at the deadline the child is
    // killed and the result says so.
    processResult finish(std::chrono::milliseconds timeout);
    void kill();

  private:
    void reap(int waitStatus);

    pid_t child = -1;
    bool reaped = false;
    processResult result;
    int outPipe = -1;
    int errPipe = -1;
    int reportPipe = -1;
};

// Runs a program to its end.
processResult runProcess(const std::vector<std::string>& argv, const processOptions& options = {},
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));

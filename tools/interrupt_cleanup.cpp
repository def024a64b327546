#include "tools/interrupt_cleanup.h"

#include <climits>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int cleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int signalCount = sizeof cleanupSignals / sizeof cleanupSignals[0];

// A signal handler reaches only process-wide state: the name of the one file
// to remove, whether it is armed, and the actions it displaced.
char armedPath[PATH_MAX];
volatile std::sig_atomic_t armed = 0;
struct sigaction displaced[signalCount];

sigset_t cleanupSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : cleanupSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

// Async-signal-safe only: unlink, sigaction, raise.
void removeAndEnd(int signal) {
    if (armed != 0) {
        unlink(armedPath);
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    // Still blocked while the handler runs: it ends the process on return.
    raise(signal);
}

} // namespace

cleanupSignalsHeld::cleanupSignalsHeld() {
    const sigset_t set = cleanupSet();
    sigprocmask(SIG_BLOCK, &set, &before);
}

cleanupSignalsHeld::~cleanupSignalsHeld() {
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void armInterruptCleanup(const char* path) {
    if (armed != 0 || std::strlen(path) >= sizeof armedPath) {
        return;
    }
    std::strcpy(armedPath, path);
    struct sigaction cleanup {};
    cleanup.sa_handler = removeAndEnd;
    cleanup.sa_mask = cleanupSet();
    for (int i = 0; i < signalCount; ++i) {
        sigaction(cleanupSignals[i], nullptr, &displaced[i]);
        if (displaced[i].sa_handler != SIG_IGN) {
            sigaction(cleanupSignals[i], &cleanup, nullptr);
        }
    }
    armed = 1;
}

void disarmInterruptCleanup() {
    if (armed == 0) {
        return;
    }
    armed = 0;
    for (int i = 0; i < signalCount; ++i) {
        sigaction(cleanupSignals[i], &displaced[i], nullptr);
    }
}

void turnWriteSignalsIntoErrors() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

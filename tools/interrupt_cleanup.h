// Signals around a write: SIGINT, SIGTERM and SIGHUP never leave a temporary
// file behind, and SIGPIPE and SIGXFSZ become write errors.
//
//   {
//       const cleanupSignalsHeld held;     // no such signal arrives in here
//       create the file;
//       armInterruptCleanup(name);
//   }
//   ... write it; such a signal now removes it and ends the process ...
//   {
//       const cleanupSignalsHeld held;
//       rename or remove the file;
//       disarmInterruptCleanup();
//   }
//
// One file at a time. A signal that was ignored when arming stays ignored.
// A name longer than PATH_MAX is not armed: the file may then stay behind.
#pragma once

#include <csignal>

// Blocks the three signals while it lives, so that a file and its cleanup
// always come and go together.
class cleanupSignalsHeld {
  public:
    cleanupSignalsHeld();
    ~cleanupSignalsHeld();
    cleanupSignalsHeld(const cleanupSignalsHeld&) = delete;
    cleanupSignalsHeld& operator=(const cleanupSignalsHeld&) = delete;

  private:
    sigset_t before;
};

// From now on the three signals remove `path` before they end the process,
// which then ends with the same signal.
void armInterruptCleanup(const char* path);

// Gives the three signals back the actions they had before arming.
void disarmInterruptCleanup();

// Signals that would end sprout-render in the middle of a write without a
// word: a reader of standard output that went away (SIGPIPE) and a file-size
// limit (SIGXFSZ). Once ignored, the write fails with EPIPE or EFBIG instead,
// and the failure is reported like any other. Call once, first in main.
void turnWriteSignalsIntoErrors();

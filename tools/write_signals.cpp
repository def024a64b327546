/*
 * Makes the whole process ignore SIGPIPE and SIGXFSZ.
 */
#include "tools/write_signals.h"

#include <csignal>

void turnWriteSignalsIntoErrors() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

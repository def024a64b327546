// Signals that would end sprout-render in the middle of a write without a
// word: a reader of standard output that went away (SIGPIPE) and a file-size
// limit (SIGXFSZ). Once ignored, the write fails with EPIPE or EFBIG instead,
// and the failure is reported like any other. Call once, first in main.
#pragma once

void turnWriteSignalsIntoErrors();

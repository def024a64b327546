// How a test says that a program it ran ended as it should.
#pragma once

#include "tests/support/child_process.h"

#include <gtest/gtest.h>

// Ended by exit() with `status`, before its deadline; what it wrote on
// standard error explains a wrong status.
inline void expectExit(const processResult& result, int status) {
    EXPECT_FALSE(result.timedOut) << "still running at the deadline: " << result.out.size()
                                  << " bytes on standard output";
    EXPECT_TRUE(result.exited) << "signal " << result.status;
    EXPECT_EQ(result.status, status) << result.err;
}

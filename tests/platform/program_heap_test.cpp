// The program heap: 64000 bytes of records, and the run-time error when they run out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "pc/pc_reset.h"
#include "pc/program_heap.h"

namespace {

using ProgramHeapDeathTest = ::testing::Test;

TEST_F(ProgramHeapDeathTest, RunningOutPrintsTheRunTimeErrorAndEndsWithCode203) {
    // The message goes to standard output; the death test reads standard error.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            PcReset(true, 448);
            for (int i = 0; i < 4000; ++i) HeapAllocate(16);  // all 64000 bytes
            std::fputs("full\n", stderr);
            HeapAllocate(1);
            std::fputs("went on\n", stderr);
        },
        ::testing::ExitedWithCode(203), "^full\nRuntime error 203: heap overflow\n$");

    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            PcReset(true, 448);
            HeapAllocate(63985);  // rounded up to 16 bytes: 64000
            HeapAllocate(1);
        },
        ::testing::ExitedWithCode(203), "^Runtime error 203: heap overflow\n$");
}

}  // namespace

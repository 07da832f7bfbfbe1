// The runner of whole-program tests: output, exit, host settings, the deadline.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include "tests/support/run_program.h"

namespace {

TEST(RunProgram, GivesWhatTheProgramWroteAndHowItEnded) {
    setenv("RETRACE_BACKEND", "window", 1);  // the host's own setting never reaches a run
    ProgramRun run = RunProgram("/bin/sh", {"-c", "printf out; printf err >&2; printf \" $RETRACE_BACKEND$X\"; exit 7"},
                                {{"X", "given"}});
    unsetenv("RETRACE_BACKEND");
    EXPECT_EQ(run.ExitCode, 7);
    EXPECT_EQ(run.Signal, 0);
    EXPECT_EQ(run.Stdout, "out given");
    EXPECT_EQ(run.Stderr, "err");

    ProgramRun signalled = RunProgram("/bin/sh", {"-c", "kill -TERM $$"}, {});
    EXPECT_EQ(signalled.ExitCode, -1);
    EXPECT_EQ(signalled.Signal, SIGTERM);
}

TEST(RunProgram, AProgramStillRunningAtItsDeadlineIsKilledAndFailsTheTest) {
    auto start = std::chrono::steady_clock::now();
    ProgramRun run;
    EXPECT_NONFATAL_FAILURE(run = RunProgram("/bin/sleep", {"30"}, {}, 0.2), "still ran after 0.2 s and was killed");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(run.Signal, SIGKILL);
    EXPECT_EQ(run.ExitCode, -1);
}

}  // namespace

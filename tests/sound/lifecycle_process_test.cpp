#include <gtest/gtest.h>

#include "tests/sound/probe_runner.h"

namespace {

using Words = std::vector<std::string>;

struct Scenario {
    const char* Name;
    Words Args;
    Words Settings;
    std::string Out;  // the whole standard output
};

void ExpectRuns(const std::string& probe, const std::vector<Scenario>& scenarios) {
    for (const Scenario& s : scenarios) {
        ProbeRun run = RunProbe(probe, s.Args, s.Settings);
        EXPECT_EQ(run.Code, 0) << s.Name;
        EXPECT_EQ(run.Out, s.Out) << s.Name;
    }
}

const std::string Ended = "exit mode 3 timer bios\n";
const std::string Finished = "exit mode 13 timer bios\n";

TEST(SoundLifecycle, ClosingIsSafeInAnyStateAndInitMayRunAgain) {
    ExpectRuns(SOUND_PROBE, {
        {"close before init and twice", {"close-twice"}, {},
         "closed twice before init\nclosed twice after init\n" + Finished},
        {"init twice, then again after close", {"init-twice"}, {"RETRACE_CARDS=none"},
         "second init kept\nrecord again device 4 port 0 irq 0 dma 0 type 1\n" + Finished},
    });
}

TEST(SoundLifecycle, ErrorsWriteTheirTextAndEndWithCodeZero) {
    ExpectRuns(SOUND_PROBE, {
        {"error before init", {"error", "2"}, {}, "Out of conventional memory\n" + Ended},
        {"first text", {"error", "0"}, {}, "OK\n" + Ended},
        {"last text", {"error", "37"}, {}, "Out of system resources\n" + Ended},
        {"code without a text", {"error", "38"}, {}, "Undefined error\n" + Ended},
        {"negative code", {"error", "-2"}, {}, "Undefined error\n" + Ended},
        {"check ignores negative codes", {"check", "-5"}, {}, "continued\n" + Finished},
        {"check ignores 0", {"check", "0"}, {}, "continued\n" + Finished},
        {"check reports positive codes", {"check", "18"}, {}, "Invalid channel number\n" + Ended},
        {"channel 1 of 2 is fine", {"channel", "1"}, {}, "continued\n" + Finished},
        {"channel 2 of 2 is not", {"channel", "2"}, {}, "Invalid channel number\n" + Ended},
    });
}

TEST(SoundLifecycle, AFailureWhileClosingStillHandsTheTimerBack) {
    ExpectRuns(SOUND_PROBE, {
        {"uninit error", {"uninit-error", "21"}, {}, "Sound Device hardware failure\n" + Ended},
    });
}

TEST(SoundLifecycleUltraSound, ErrorsAreNumbered) {
    ExpectRuns(SOUND_PROBE_GUS, {
        {"error before init", {"error", "2"}, {}, "midas error 2\n" + Ended},
        {"uninit error", {"uninit-error", "21"}, {}, "midas uninit error 21\n" + Ended},
        {"check ignores negative codes", {"check", "-5"}, {}, "continued\n" + Finished},
        {"channel 2 of 2", {"channel", "2"}, {}, "midas error 18\n" + Ended},
        {"close before init and twice", {"close-twice"}, {},
         "closed twice before init\nclosed twice after init\n" + Finished},
    });
}

}  // namespace

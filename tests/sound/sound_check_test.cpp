// The sound check tool headless: the card and rate it reports, and silence with no card.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/headless_run.h"
#include "tests/support/run_program.h"

namespace {

TEST(SoundCheckTool, ReportsTheCardAndTheRateItHears) {
    const ProgramSettings headless{{"RETRACE_BACKEND", "headless"}};
    ProgramRun run = RunProgram(SOUND_CHECK, {"--card", "sb", "--tone", "440", "--seconds", "1"}, headless);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_NE(run.Stdout.find("device 3: "), std::string::npos) << run.Stdout;
    EXPECT_NE(run.Stdout.find(" 1.00 s  position 14080  about 14080 bytes/s\n"), std::string::npos) << run.Stdout;

    ProgramRun refused = RunProgram(SOUND_CHECK, {"--card", "adlib"}, headless);
    EXPECT_EQ(refused.ExitCode, 2);
}

TEST(SoundCheckTool, WithNoSoundTheWavHoldsSilenceForTheWholeRun) {
    HeadlessRun run = RunHeadless(SOUND_CHECK, {"--card", "none", "--seconds", "2"}, {}, "", true);
    EXPECT_EQ(run.Run.ExitCode, 0);
    ASSERT_EQ(run.Wav.size(), 44u + 2 * 44100 * 4);
    EXPECT_EQ(std::count(run.Wav.begin() + 44, run.Wav.end(), '\0'), 2 * 44100 * 4);
}

}  // namespace

#include <gtest/gtest.h>

#include "tests/sound/probe_runner.h"

namespace {

TEST(SoundCheckTool, ReportsTheCardAndTheRateItHears) {
    ProbeRun run = RunProbe(SOUND_CHECK, {"--card", "sb", "--tone", "440", "--seconds", "1"});
    EXPECT_EQ(run.Code, 0);
    EXPECT_NE(run.Out.find("device 3: "), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find(" 1.00 s  position 14080  about 14080 bytes/s\n"), std::string::npos) << run.Out;

    ProbeRun refused = RunProbe(SOUND_CHECK, {"--card", "adlib"});
    EXPECT_EQ(refused.Code, 2);
}

}  // namespace

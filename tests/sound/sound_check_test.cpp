#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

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

TEST(SoundCheckTool, WithNoSoundTheWavHoldsSilenceForTheWholeRun) {
    const std::string wav = ::testing::TempDir() + "sound_check_no_sound.wav";
    ProbeRun run = RunProbe(SOUND_CHECK, {"--card", "none", "--seconds", "2"}, {"RETRACE_WAV=" + wav});
    EXPECT_EQ(run.Code, 0);
    std::ifstream file(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(wav.c_str());
    ASSERT_EQ(bytes.size(), 44u + 2 * 44100 * 4);
    EXPECT_EQ(std::count(bytes.begin() + 44, bytes.end(), 0), 2 * 44100 * 4);
}

}  // namespace

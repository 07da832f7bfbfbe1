// A headless run is the same run every time: the same frames and the same sound,
// byte for byte, from the same keys.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/headless_run.h"

namespace {

void ExpectSameRun(const HeadlessRun& first, const HeadlessRun& second) {
    EXPECT_EQ(first.Run.ExitCode, second.Run.ExitCode);
    EXPECT_EQ(first.Run.Stdout, second.Run.Stdout);
    EXPECT_EQ(first.Run.Stderr, second.Run.Stderr);
    EXPECT_EQ(FramesThatDiffer(first.Frames, second.Frames), "");
    EXPECT_EQ(first.Wav.size(), second.Wav.size());
    EXPECT_TRUE(first.Wav == second.Wav) << "the WAV files differ";
}

// Some sample of the WAV's data is not silence.
bool Audible(const std::string& wav) {
    for (size_t i = 44; i < wav.size(); ++i)
        if (wav[i] != 0) return true;
    return false;
}

TEST(RepeatableRun, BothProgramsGiveTheSameFramesAndSoundFromTheSameKeys) {
    // Keys at times and at frames; with left Shift held nothing waits for the display.
    const ProgramSettings keys{{"RETRACE_KEYS", "lshift@0.2s-40,esc@1.5s"}};
    for (const char* path : {INTRO_PATH, INTRO_GUS_PATH}) {
        SCOPED_TRACE(path);
        HeadlessRun first = RunHeadless(path, {}, keys, "all", true);
        HeadlessRun second = RunHeadless(path, {}, keys, "all", true);
        EXPECT_EQ(first.Run.ExitCode, 0) << first.Run.Stderr;
        ASSERT_GT(first.Frames.size(), 100u);
        // Runs that show and play nothing would be the same whatever the clock did.
        RgbPicture shown = DecodePng(first.Frames.rbegin()->second);
        EXPECT_GT(std::set<uint32_t>(shown.Pixels.begin(), shown.Pixels.end()).size(), 16u) << "no picture shown";
        EXPECT_TRUE(Audible(first.Wav));
        ExpectSameRun(first, second);
    }
}

TEST(RepeatableRun, TheSoundCheckPlaysTheSameOnEveryCard) {
    for (const char* card : {"gus", "pas", "wss", "sb"}) {
        SCOPED_TRACE(card);
        const std::vector<std::string> args{"--card", card, "--tone", "300", "--seconds", "1"};
        HeadlessRun first = RunHeadless(SOUND_CHECK, args, {}, "", true);
        HeadlessRun second = RunHeadless(SOUND_CHECK, args, {}, "", true);
        EXPECT_EQ(first.Run.ExitCode, 0) << first.Run.Stderr;
        EXPECT_TRUE(Audible(first.Wav));
        ExpectSameRun(first, second);
    }
}

}  // namespace

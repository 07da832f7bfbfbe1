// The whole show as programs, headless: what the trace says happened when.
#include <gtest/gtest.h>


#include <algorithm>

#include "tests/intro/show_trace.h"

namespace {

const Pass* PassAt(const Show& show, int frameCount) {
    for (const Pass& pass : show.Passes)
        if (pass.FrameCount == frameCount) return &pass;
    return nullptr;
}

// The sound calls after the line `from`, the line itself not counted.
std::vector<std::string> SoundCallsAfter(const ShowRun& run, const std::string& from) {
    auto it = std::find(run.Lines.begin(), run.Lines.end(), from);
    std::vector<std::string> calls;
    if (it == run.Lines.end()) return calls;
    for (++it; it != run.Lines.end(); ++it)
        if (IsSoundCall(*it)) calls.push_back(*it);
    return calls;
}

struct Program {
    const char* Path;
    const char* Cards;
};
void PrintTo(const Program& program, std::ostream* out) { *out << program.Path << " on " << program.Cards; }

class WholeShow : public testing::TestWithParam<Program> {};

TEST_P(WholeShow, PlaysFromTheFirstBeatToTheEndOfTheFinaleInStepWithTheBackground) {
    ShowRun run = RunShow(GetParam().Path, {{"RETRACE_CARDS", GetParam().Cards}});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Stdout + run.Stderr, "");
    Show show = ReadShow(run.Lines);
    ASSERT_FALSE(show.Passes.empty());

    // The first pass is a restart beat.
    const Pass& first = show.Passes.front();
    EXPECT_EQ(first.FrameCount, 0);
    EXPECT_EQ(first.Beats, std::vector<int>{16});
    EXPECT_EQ(first.Hits, std::vector<int>{16});
    EXPECT_EQ(first.Flashes, std::vector<int>{250});

    // Every beat where the background's position puts it, once a lap.
    EXPECT_EQ(BeatsOutOfStep(show), std::vector<std::string>{});
    int laps = 0, firsts = 0, seconds = 0;
    for (const Pass& pass : show.Passes) {
        laps += static_cast<int>(std::count(pass.Beats.begin(), pass.Beats.end(), 16));
        firsts += static_cast<int>(std::count(pass.Beats.begin(), pass.Beats.end(), 8));
        seconds += static_cast<int>(std::count(pass.Beats.begin(), pass.Beats.end(), 12));
    }
    EXPECT_GT(laps, 35);
    EXPECT_NEAR(firsts, laps, 3);  // interludes cut a lap short
    EXPECT_NEAR(seconds, laps, 3);

    // The first interlude in pass 1301, cuts 150, 170 and 185 frames in; then pass 1500
    // with the restart beat.
    ASSERT_EQ(show.Interludes.size(), 2u);
    EXPECT_EQ(show.Interludes[0].FrameCount, 1301);
    EXPECT_EQ(show.Interludes[0].FlashesAfter, (std::vector<int>{150, 170, 185}));
    const Pass* after = PassAt(show, 1500);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->Beats, std::vector<int>{16});
    EXPECT_EQ(after->Hits, std::vector<int>{16});

    // The second in the first pass after a restart beyond 2900; then 3100.
    const int second = show.Interludes[1].FrameCount;
    EXPECT_GT(second, 2900);
    EXPECT_LT(second, 3100);
    EXPECT_EQ(show.Interludes[1].FlashesAfter, (std::vector<int>{150, 170, 185}));
    int restartBefore = -1;
    for (const Pass& pass : show.Passes)
        if (pass.FrameCount > 2900 && pass.FrameCount < second && !pass.Beats.empty() && pass.Beats.back() == 16)
            restartBefore = restartBefore == -1 ? pass.FrameCount : -2;
    const Pass* justBefore = PassAt(show, second - 1);
    ASSERT_NE(justBefore, nullptr);
    EXPECT_EQ(justBefore->Beats.empty() ? 0 : justBefore->Beats.back(), 16);
    EXPECT_TRUE(restartBefore == -1 || restartBefore == second - 1) << "an earlier restart in the window";
    ASSERT_NE(PassAt(show, 3100), nullptr);
    EXPECT_EQ(PassAt(show, 3100)->Beats, std::vector<int>{16});
    // Each interlude's restart beat comes once: the next pass reads the fresh loop.
    for (int next : {1501, 3101}) {
        ASSERT_NE(PassAt(show, next), nullptr);
        EXPECT_EQ(PassAt(show, next)->Beats, std::vector<int>{}) << next;
    }

    // From 3101 each beat moves the figure 40 right; beyond 520 it comes back at -150,
    // and a restart that finds it between -150 and -70 puts it at -30.
    int lastX = 201, wraps = 0, jumps = 0;
    for (const Pass& pass : show.Passes) {
        if (pass.FrameCount <= 3100) continue;
        for (size_t i = 0; i < pass.BeatX.size(); ++i) {
            int x = pass.BeatX[i];
            if (x == lastX + 40) {
            } else if (x == -110 && lastX > 520) {
                ++wraps;
            } else if (x == -30 && pass.Beats[i] == 16 && (lastX > 520 || (lastX + 40 > -150 && lastX + 40 <= -70))) {
                ++jumps;
            } else {
                ADD_FAILURE() << "pass " << pass.FrameCount << ": figure from " << lastX << " to " << x;
            }
            lastX = x;
        }
    }
    EXPECT_GT(wraps + jumps, 2);

    // The fade from the first restart after 5300: 64 - FadeCount div 4 a pass, to the
    // first restart with FadeCount above 256, which ends the main loop.
    size_t fadeFrom = 0;
    while (fadeFrom < show.Passes.size() &&
           !(show.Passes[fadeFrom].FrameCount > 5300 && !show.Passes[fadeFrom].Beats.empty() &&
             show.Passes[fadeFrom].Beats.back() == 16))
        ++fadeFrom;
    ASSERT_LT(fadeFrom, show.Passes.size());
    for (size_t i = 0; i < fadeFrom; ++i) EXPECT_TRUE(show.Passes[i].BackgroundVolumes.empty()) << i;
    const size_t last = show.Passes.size() - 1;
    for (size_t i = fadeFrom; i < last; ++i) {
        const size_t fadeCount = i - fadeFrom + 1;
        std::vector<int> expected;
        if (fadeCount < 256) expected.push_back(64 - static_cast<int>(fadeCount / 4));
        EXPECT_EQ(show.Passes[i].BackgroundVolumes, expected) << "fade count " << fadeCount;
        if (!show.Passes[i].Beats.empty() && show.Passes[i].Beats.back() == 16) {
            EXPECT_LE(fadeCount, 256u);
        }
    }
    const Pass& end = show.Passes[last];
    EXPECT_GT(last - fadeFrom + 1, 256u);
    EXPECT_TRUE(end.Beats.empty());
    ASSERT_GE(end.Readings.size(), 1u);
    EXPECT_LT(end.Readings.back(), show.Passes[last - 1].Readings.back());

    // The finale's 188 passes, each with its tone's rate and a device poll; then the
    // tone silenced, and sound closed before the program ends.
    EXPECT_TRUE(show.Finale.Ran);
    EXPECT_EQ(show.Finale.Steps, 238);
    EXPECT_EQ(show.Finale.RateCalls, 188);
    EXPECT_EQ(show.Finale.Polls, 188);
    EXPECT_EQ(show.Finale.SoundCallsAfter, (std::vector<std::string>{"ChannelVolume 1 0", "SoundClose", "SoundClose"}));
    ExpectSoundClosedAtExit(run.Lines, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryCard, WholeShow,
                         testing::Values(Program{INTRO_PATH, "gus"}, Program{INTRO_PATH, "pas"},
                                         Program{INTRO_PATH, "wss"}, Program{INTRO_PATH, "sb"},
                                         Program{INTRO_GUS_PATH, "gus"}),
                         [](const testing::TestParamInfo<Program>& param) {
                             std::string path = param.param.Path;
                             return path.substr(path.rfind('/') + 1) + "_" + param.param.Cards;
                         });

// Without the lines that tell how the device is kept going: the timer (intro), the
// frame poll (intro_gus).
std::vector<std::string> WithoutDeviceUpkeep(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (line != "DevicePoll" && line.rfind("SetTimerVector", 0) != 0 && line != "SoundDetect") kept.push_back(line);
    return kept;
}

TEST(Show, TheUltraSoundBuildPlaysTheSameShowDrivenByItsPollOnceAFrame) {
    ShowRun full = RunShow(INTRO_PATH, {{"RETRACE_CARDS", "gus"}});
    ShowRun reduced = RunShow(INTRO_GUS_PATH, {});
    EXPECT_EQ(WithoutDeviceUpkeep(reduced.Lines), WithoutDeviceUpkeep(full.Lines));
    Show fullShow = ReadShow(full.Lines), reducedShow = ReadShow(reduced.Lines);
    EXPECT_EQ(fullShow.PollsBeforeFinale, 0);
    EXPECT_EQ(reducedShow.PollsBeforeFinale, reducedShow.DisplaysBeforeFinale);
    EXPECT_GT(reducedShow.DisplaysBeforeFinale, 5000);
}

TEST(Show, WithLeftShiftHeldItRunsAsFastAsItDrawsAndStillBeatsInStep) {
    for (const char* path : {INTRO_PATH, INTRO_GUS_PATH}) {
        ShowRun run = RunShow(path, {{"RETRACE_KEYS", "lshift@0"}});
        EXPECT_EQ(run.ExitCode, 0) << path;
        Show show = ReadShow(run.Lines);
        EXPECT_LT(show.DisplaysBeforeFinale * 5, static_cast<int>(show.Passes.size())) << path;
        EXPECT_EQ(BeatsOutOfStep(show), std::vector<std::string>{}) << path;
        // The second interlude waits for an upright figure, which a pass at 1000 a
        // second may not find within its 199 passes.
        EXPECT_GE(show.Interludes.size(), 1u) << path;
        EXPECT_EQ(show.Finale.Steps, 238) << path;
    }
}

TEST(Show, WithoutASoundCardOnlyTheRestartsBeatAndOnlyEscLeadsToTheFinale) {
    ShowRun run = RunShow(INTRO_PATH, {{"RETRACE_CARDS", "none"}, {"RETRACE_KEYS", "esc@6000"}});
    EXPECT_EQ(run.ExitCode, 0);
    Show show = ReadShow(run.Lines);
    std::vector<int> beatPasses;
    for (const Pass& pass : show.Passes) {
        if (!pass.Beats.empty()) beatPasses.push_back(pass.FrameCount);
        for (int beat : pass.Beats) EXPECT_EQ(beat, 16) << pass.FrameCount;
        EXPECT_TRUE(pass.BackgroundVolumes.empty()) << "a fade in pass " << pass.FrameCount;
    }
    EXPECT_EQ(beatPasses, (std::vector<int>{0, 1500, 3100}));
    ASSERT_EQ(show.Interludes.size(), 2u);
    EXPECT_EQ(show.Interludes[0].FrameCount, 1301);
    EXPECT_EQ(show.Interludes[1].FrameCount, 2901);
    EXPECT_GT(show.Passes.back().FrameCount, 5800);
    EXPECT_TRUE(show.Finale.Ran);
    EXPECT_EQ(show.Finale.Steps, 50);  // Esc still held
}

TEST(Show, TheUltraSoundBuildWithoutItsCardEndsWithTheNumberedError) {
    ShowRun run = RunShow(INTRO_GUS_PATH, {{"RETRACE_CARDS", "sb"}});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Stdout, "midas error 21\n");
    EXPECT_EQ(std::count(run.Lines.begin(), run.Lines.end(), "FrameCount 0"), 0);
}

TEST(Show, EscLeadsToTheFinaleInTheMainPartEndsTheProgramInAnInterludeAndCutsTheFinaleShort) {
    ShowRun whole = RunShow(INTRO_PATH, {});
    int64_t finaleAt = -1;
    for (const std::string& line : whole.Lines) {
        if (line.rfind("display ", 0) == 0) finaleAt = std::stoll(line.substr(8));
        if (line == "Finale begin") break;
    }
    ASSERT_GT(finaleAt, 5000);

    // In the main part: the finale comes, but the Esc still held ends it at once.
    ShowRun main = RunShow(INTRO_PATH, {{"RETRACE_KEYS", "esc@500"}});
    Show mainShow = ReadShow(main.Lines);
    EXPECT_EQ(main.ExitCode, 0);
    EXPECT_NEAR(mainShow.Passes.back().FrameCount, 500, 1);
    EXPECT_TRUE(mainShow.Finale.Ran);
    EXPECT_EQ(mainShow.Finale.Steps, 50);
    EXPECT_EQ(mainShow.Finale.RateCalls, 0);
    EXPECT_EQ(SoundCallsAfter(main, "Finale begin"),
              (std::vector<std::string>{"SampleCreate 1000 0 1 1 128 -> 4", "ChannelPanning 1 0", "ChannelPlay 1 4 7777 34",
                                        "ChannelPlay 0 1 11000 64", "ChannelVolume 1 0", "SoundClose", "SoundClose"}));

    // In an interlude: the program ends without the finale or any sound call but SoundClose.
    for (const char* keys : {"esc@1310", "esc@1460"}) {
        ShowRun interlude = RunShow(INTRO_PATH, {{"RETRACE_KEYS", keys}});
        Show interludeShow = ReadShow(interlude.Lines);
        EXPECT_EQ(interlude.ExitCode, 0) << keys;
        ASSERT_EQ(interludeShow.Interludes.size(), 1u) << keys;
        EXPECT_TRUE(interludeShow.Interludes[0].Esc) << keys;
        EXPECT_FALSE(interludeShow.Finale.Ran) << keys;
        EXPECT_EQ(SoundCallsAfter(interlude, "Interlude esc"), (std::vector<std::string>{"SoundClose", "SoundClose"}))
            << keys;
        ExpectSoundClosedAtExit(interlude.Lines, 0);
    }

    // In the finale: cut short.
    ShowRun finale = RunShow(INTRO_PATH, {{"RETRACE_KEYS", "esc@" + std::to_string(finaleAt + 60)}});
    Show finaleShow = ReadShow(finale.Lines);
    EXPECT_EQ(finale.ExitCode, 0);
    EXPECT_GT(finaleShow.Finale.Steps, 100);
    EXPECT_LT(finaleShow.Finale.Steps, 120);
    EXPECT_EQ(finaleShow.Finale.RateCalls, finaleShow.Finale.Steps - 50);
    EXPECT_EQ(finaleShow.Finale.SoundCallsAfter, (std::vector<std::string>{"ChannelVolume 1 0", "SoundClose", "SoundClose"}));
}

TEST(Show, AFailedPictureAllocationAfterTheSoundSetUpClosesSoundFirst) {
    ShowRun run = RunShow(INTRO_PATH, {{"RETRACE_DOS_MEMORY", "128"}});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Stdout, "") << "the program ends without a word";
    EXPECT_EQ(run.Stderr,
              "retrace: DOS memory ran short: a block of 48080 bytes was refused, the largest free one held 25456 "
              "bytes (RETRACE_DOS_MEMORY: 128 KB)\n")
        << "the PC says what it refused";
    EXPECT_EQ(std::count(run.Lines.begin(), run.Lines.end(), "SampleCreate 4966 0 0 0 128 -> 3"), 1);
    EXPECT_EQ(std::count(run.Lines.begin(), run.Lines.end(), "FrameCount 0"), 0);
    ExpectSoundClosedAtExit(run.Lines, 0);
}

}  // namespace

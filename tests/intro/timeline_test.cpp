// The timeline's rules against a recording device, pass by pass.
#include "intro/timeline.h"

#include <gtest/gtest.h>

#include "graphics/quad.h"
#include "intro/driver.h"
#include "intro/sprites.h"
#include "intro/command_line.h"
#include "tests/intro/presentation_fixture.h"

namespace {

using TimelineTest = PresentationTest;

TEST_F(TimelineTest, BeatsOfOneSlowPassFireInTheOrderFirstSecondRestart) {
    struct Case {
        uint16_t Last;
        uint8_t Stage;
        std::deque<uint16_t> Readings;
        std::vector<int> Hits;
        uint8_t StageAfter;
    } cases[] = {
        {20000, 0, {15000, 15000}, {8, 12, 16}, 0},  // both beats and the restart in one pass
        {5000, 0, {15000, 15000}, {8, 12}, 2},
        {14000, 1, {14100}, {12}, 2},
        {9000, 1, {9500}, {}, 1},
        {21000, 2, {100, 100}, {16}, 0},
        {8051, 0, {8051}, {}, 0},  // the beats fire past their positions, not at them
        {14066, 1, {14066}, {}, 1},
    };
    for (const Case& c : cases) {
        recorder.Calls.clear();
        LastLoopPosition = c.Last;
        BeatStage = c.Stage;
        recorder.Positions = c.Readings;
        EXPECT_FALSE(TimelineStep());
        EXPECT_EQ(HitVolumes(), c.Hits) << c.Last << " then " << c.Readings.back();
        EXPECT_EQ(BeatStage, c.StageAfter) << c.Last;
        EXPECT_EQ(LastLoopPosition, c.Readings.back());
    }
}

TEST_F(TimelineTest, AReadingFarAheadOrBehindIsReadAgainAndOnlyTheSecondCounts) {
    struct Case {
        uint16_t Last;
        std::deque<uint16_t> Readings;
        int Reads;
        uint16_t Used;
        std::vector<int> Hits;
    } cases[] = {
        {1000, {2000}, 1, 2000, {}},            // 1000 ahead: used as it comes
        {1000, {2001, 1500}, 2, 1500, {}},      // further ahead: read again
        {1000, {999, 1100}, 2, 1100, {}},       // behind by one: read again, no restart
        {1000, {999, 999}, 2, 999, {16}},       // behind twice: the restart
        {7500, {8100}, 1, 8100, {8}},
        {7000, {8100, 7900}, 2, 7900, {}},      // the first beat waits for the second reading
        {9999, {0, 3}, 2, 3, {16}},             // the first pass
    };
    for (const Case& c : cases) {
        recorder.Calls.clear();
        LastLoopPosition = c.Last;
        BeatStage = 0;
        recorder.Positions = c.Readings;
        TimelineStep();
        EXPECT_EQ(CallsStartingWith("GetPosition 0"), c.Reads) << c.Last << " then " << c.Readings.front();
        EXPECT_EQ(LoopPosition, c.Used) << c.Last;
        EXPECT_EQ(HitVolumes(), c.Hits) << c.Last;
    }
}

TEST_F(TimelineTest, TheFadeStartsAtARestartAfter5300AndEndsAtARestartAbove256) {
    struct Case {
        int16_t Frame;
        uint16_t Fade;
        bool Restart;
        bool Leaves;
        const char* Volume;  // the background's volume call, or nullptr
        uint16_t FadeAfter;
    } cases[] = {
        {5300, 0, true, false, nullptr, 0},         // not after 5300 yet
        {5301, 0, true, false, "SetVolume 0 64", 2},  // begins: 64 - 1 div 4
        {5301, 0, false, false, nullptr, 0},        // only a restart begins it
        {5400, 4, false, false, "SetVolume 0 63", 5},
        {5400, 255, false, false, "SetVolume 0 1", 256},
        {5400, 256, false, false, nullptr, 257},   // left at 1 from here on
        {5400, 256, true, false, nullptr, 257},    // 256 is not above 256: a beat as usual
        {5400, 257, true, true, nullptr, 257},     // the loop ends; nothing else of the pass
    };
    for (const Case& c : cases) {
        recorder.Calls.clear();
        FrameCount = c.Frame;
        FadeCount = c.Fade;
        BeatStage = 2;
        LastLoopPosition = 20000;
        recorder.Positions = c.Restart ? std::deque<uint16_t>{50, 50} : std::deque<uint16_t>{20100};
        EXPECT_EQ(TimelineStep(), c.Leaves) << c.Frame << " fade " << c.Fade;
        EXPECT_EQ(FadeCount, c.FadeAfter) << c.Frame << " fade " << c.Fade;
        int volumeCalls = CallsStartingWith("SetVolume 0 ");
        if (c.Volume) {
            EXPECT_EQ(recorder.Calls.back(), c.Volume);
        } else {
            EXPECT_EQ(volumeCalls, 0) << c.Frame << " fade " << c.Fade;
        }
        EXPECT_EQ(HitVolumes().size(), c.Restart && !c.Leaves ? 1u : 0u);
        EXPECT_EQ(LastLoopPosition, c.Leaves ? 20000 : c.Restart ? 50 : 20100);
    }
}

TEST_F(TimelineTest, BeatsAfter3100MoveTheFigureWrapItAndJumpIt) {
    struct Case {
        int16_t Frame;
        uint16_t Fade;
        int16_t X;
        bool Restart;  // else a first beat
        int16_t XAfter;
        float AngleAfter;
    } cases[] = {
        {3101, 0, 201, false, 241, 0.0f},
        {3100, 0, 201, false, 201, 0.3f},    // still turning at 3100
        {1500, 0, 201, false, 201, 0.0f},    // and not yet at 1500
        {3101, 0, -190, true, -150, 0.0f},   // -150 is not above -150
        {3101, 0, -110, true, -30, 0.0f},    // -70 jumps on to -30
        {3101, 0, -189, true, -30, 0.0f},
        {3101, 0, -10, true, 30, 0.0f},
        {3401, 0, 521, false, -110, 0.0f},   // wrapped to -150 before the beat moves it
        {3401, 0, 521, true, -30, 0.0f},     // ... and at a restart on to -30
        {3400, 0, 521, true, 561, 0.0f},     // wraps only after 3400
        {3401, 1, 521, false, 561, 0.0f},    // and not while the fade runs
    };
    for (const Case& c : cases) {
        FrameCount = c.Frame;
        FadeCount = c.Fade;
        Figure.X = c.X;
        Figure.Angle = 0.0f;
        BeatStage = c.Restart ? 2 : 0;
        LastLoopPosition = c.Restart ? 20000 : 8000;
        recorder.Positions = c.Restart ? std::deque<uint16_t>{50, 50} : std::deque<uint16_t>{8100};
        TimelineStep();
        EXPECT_EQ(Figure.X, c.XAfter) << c.Frame << " from " << c.X;
        EXPECT_EQ(Figure.Angle, c.AngleAfter) << c.Frame << " from " << c.X;
    }
}

TEST_F(TimelineTest, ABeatNearTheScreenSoundsAndFlashesAndOneFarOffOnlyDrawsTheFigure) {
    struct Case {
        int16_t X;
        int16_t Frame;
        bool Heard;
        bool Rockers;  // drawn, and so tilted the other way
    } cases[] = {{-70, 3401, false, false}, {-69, 3401, true, true}, {409, 3401, true, true}, {410, 3401, false, false},
                 {900, 3401, false, false}, {201, 3400, true, false}};  // the rockers join only after 3400
    for (const Case& c : cases) {
        recorder.Calls.clear();
        Flash = 3;
        Figure.X = c.X;
        FrameCount = c.Frame;
        Rocker1.Angle = 0.3f;
        BeatEvent(12, 250);
        EXPECT_EQ(HitVolumes(), c.Heard ? std::vector<int>{12} : std::vector<int>{}) << c.X;
        EXPECT_EQ(Flash, c.Heard ? 250 : 3) << c.X;
        EXPECT_EQ(Rocker1.Angle, c.Rockers ? -0.3f : 0.3f) << c.X << " at " << c.Frame;
    }
}

TEST_F(TimelineTest, FromFrame3400ABeatClearsTheWholeScreenInsteadOfTheCornerStrips) {
    for (int16_t frame : {3399, 3400}) {
        FillRect(0, 0, 320, 200, 99, Screen);
        FrameCount = frame;
        Figure.X = 900;  // off the screen: only the background is drawn
        BeatStage = 0;
        LastLoopPosition = 8000;
        recorder.Positions = {8100};
        TimelineStep();
        // Above the strips, beside the backdrop: left alone until the stage is gone.
        EXPECT_EQ(FarByte(Screen.Pixels, 50 * 320 + 10), frame < 3400 ? 99 : 0) << frame;
        EXPECT_EQ(FarByte(Screen.Pixels, 150 * 320 + 10), 0) << frame;  // in a strip
    }
}

TEST_F(TimelineTest, TheInterludeWaitsForAnUprightFigureComparedExactlyWithZero) {
    struct Case {
        int16_t Frame;
        float Angle;
        bool Runs;
    } cases[] = {{1301, 0.0f, true},    {1300, 0.0f, false}, {1500, 0.0f, false}, {2950, -0.0f, true},
                 {2950, 1e-7f, false}, {2950, 0.3f, false}, {3099, 0.0f, true},  {3100, 0.0f, false}};
    for (const Case& c : cases) {
        recorder.Calls.clear();
        FrameCount = c.Frame;
        Figure.Angle = c.Angle;
        BeatStage = 1;
        LastLoopPosition = 9000;
        recorder.Positions = {9100, 9100};
        TimelineStep();
        EXPECT_EQ(CallsStartingWith("StopSound 0"), c.Runs ? 1 : 0) << c.Frame << " at " << c.Angle;
        if (!c.Runs) continue;
        // Afterwards the same pass sees the restart: its beat, with the background's first reading.
        EXPECT_EQ(FrameCount, c.Frame < 2000 ? 1500 : 3100);
        EXPECT_EQ(HitVolumes(), (std::vector<int>{10, 10, 10, 16}));
        EXPECT_EQ(BeatStage, 0);
        EXPECT_EQ(LastLoopPosition, 9100);
    }
}

TEST_F(TimelineTest, TrailsModeTurnsAndEnlargesTheBackdropInEveryPassForExactlySlashQuestionMark) {
    struct Case {
        std::vector<std::string> Words;
        bool Trails;
    } cases[] = {{{"intro", "/?"}, true}, {{"intro", "/?", "x"}, true}, {{"intro", "/?x"}, false},
                 {{"intro", "x", "/?"}, false}, {{"intro"}, false}};
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const std::string& w : c.Words) argv.push_back(const_cast<char*>(w.c_str()));
        KeepCommandLine(static_cast<int>(argv.size()), argv.data());
        TrailsMode = 0;
        Backdrop.Angle = 0.0f;
        Backdrop.Scale = 1.0f;
        LastLoopPosition = 500;
        recorder.Positions = {600, 700};
        TimelineStep();
        TimelineStep();
        EXPECT_EQ(TrailsMode, c.Trails ? 1 : 0) << c.Words.size();
        EXPECT_EQ(Backdrop.Scale, c.Trails ? 2.0f : 1.0f);
        const float once = static_cast<float>(0.0f + 0.03L);
        EXPECT_EQ(Backdrop.Angle, c.Trails ? static_cast<float>(once + 0.03L) : 0.0f);
    }
    KeepCommandLine(0, nullptr);
}

}  // namespace

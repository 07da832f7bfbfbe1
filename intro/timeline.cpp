// The timeline: what each main-loop pass shows and plays, and the beats.
#include "intro/timeline.h"

#include <cstring>
#include "graphics/quad.h"
#include "intro/arithmetic.h"
#include "intro/command_line.h"
#include "intro/driver.h"
#include "intro/interlude.h"
#include "intro/presentation_sound.h"
#include "intro/sprites.h"
#include "pc/trace.h"
#include "sound/channel.h"

uint16_t FadeCount = 0;
uint8_t BeatStage = 0;
uint16_t LoopPosition = 0;
uint16_t LastLoopPosition = 9999;

namespace {

// Frames that mark out the parts of the presentation.
constexpr int16_t FirstInterludeAfter = 1300;
constexpr int16_t FiguresTurnFrom = 1500;  // also where the first interlude goes on
constexpr int16_t SecondInterludeAfter = 2900;
constexpr int16_t FiguresTravelFrom = 3100;  // also where the second interlude goes on
// From here the stage is gone: the background is the whole screen cleared; after it the
// rockers join the beats and the figure wraps round the screen.
constexpr int16_t StageGoneAt = 3400;
constexpr int16_t FadeAfter = 5300;

// Background positions of the first and second beats.
constexpr uint16_t FirstBeatAt = 8051;
constexpr uint16_t SecondBeatAt = 14066;
// Larger than any step between two passes: the position before the first pass and
// after an interlude, so that the next reading counts as a restart.
constexpr uint16_t BeforeAnyLap = 9999;
// A reading further than this ahead of the previous one (or behind it) is read again.
constexpr uint16_t MostPlausibleStep = 1000;

constexpr int16_t FigureTravel = 40;
constexpr int16_t FigureWrapBeyond = 520;
constexpr int16_t FigureComesBackAt = -150;
constexpr int16_t FigureJumpsFrom = -70;  // at a restart, -150 < x <= -70 ...
constexpr int16_t FigureJumpsTo = -30;    // ... becomes -30
constexpr int16_t NearScreenLeft = -70;
constexpr int16_t NearScreenRight = 410;

constexpr float TiltAtFirstBeat = 0.3f;
constexpr float TiltAtSecondBeat = -0.3f;
constexpr float Upright = 0.0f;
constexpr long double TrailsTurn = 0.03L;
constexpr float TrailsBackdropScale = 2.0f;

constexpr uint16_t LastFadeStep = 256;

bool StageGone() { return FrameCount >= StageGoneAt; }
bool AfterTheStage() { return FrameCount > StageGoneAt; }

bool TrailsAsked() { return std::strcmp(Argument(1), "/?") == 0; }

void DrawTrails() {
    TrailsMode = 1;
    Backdrop.Scale = TrailsBackdropScale;
    Backdrop.Angle = static_cast<float>(Backdrop.Angle + TrailsTurn);
    DrawSprite(Backdrop);
    DrawSprite(Figure);
}

// An interlude in its window, while Figure stands upright; the pass then goes on as
// if the background had just restarted.
void InterludeInWindow(int16_t after, int16_t goOnAt) {
    if (!(FrameCount > after && FrameCount < goOnAt && Figure.Angle == Upright)) return;
    if (Interlude()) ShutDown();
    BeatStage = 2;
    LastLoopPosition = BeforeAnyLap;
    FrameCount = goOnAt;
    Trace("FrameCount %d", FrameCount);
}

void ReadPosition() {
    LoopPosition = ChannelPosition(BackgroundChannel);
    if (static_cast<uint16_t>(LoopPosition - LastLoopPosition) > MostPlausibleStep)
        LoopPosition = ChannelPosition(BackgroundChannel);
}

// The first and second beats: the scene redrawn, Figure moved on or tilted.
void Beat(uint8_t stage, float tilt, uint8_t volume, uint8_t level) {
    BeatStage = stage;
    RedrawBackground(StageGone());
    if (FrameCount > FiguresTravelFrom)
        Figure.X = Add16(Figure.X, FigureTravel);
    else if (FrameCount > FiguresTurnFrom)
        Figure.Angle = tilt;
    BeatEvent(volume, level);
}

void RestartBeat() {
    BeatStage = 0;
    RedrawBackground(StageGone());
    if (FrameCount > FiguresTravelFrom) {
        Figure.X = Add16(Figure.X, FigureTravel);
        if (Figure.X > FigureComesBackAt && Figure.X <= FigureJumpsFrom) Figure.X = FigureJumpsTo;
    } else {
        Figure.Angle = Upright;
    }
    BeatEvent(16, 250);
}

}  // namespace

bool TimelineStep() {
    if (TrailsAsked()) DrawTrails();
    InterludeInWindow(FirstInterludeAfter, FiguresTurnFrom);
    InterludeInWindow(SecondInterludeAfter, FiguresTravelFrom);
    if (FadeCount == 0 && AfterTheStage() && Figure.X > FigureWrapBeyond) Figure.X = FigureComesBackAt;

    ReadPosition();
    if (LoopPosition > FirstBeatAt && BeatStage == 0) Beat(1, TiltAtFirstBeat, 8, 150);
    if (LoopPosition > SecondBeatAt && BeatStage == 1) Beat(2, TiltAtSecondBeat, 12, 250);
    if (LoopPosition < LastLoopPosition) {
        if (FrameCount > FadeAfter) {
            if (FadeCount == 0)
                FadeCount = 1;
            else if (FadeCount > LastFadeStep)
                return true;
        }
        RestartBeat();
    }
    LastLoopPosition = LoopPosition;

    if (FadeCount > 0) {
        if (FadeCount < LastFadeStep)
            ChannelVolume(BackgroundChannel, static_cast<int16_t>(FullVolume - FadeCount / 4));
        ++FadeCount;
    }
    return false;
}

void BeatEvent(uint8_t volume, uint8_t level) {
    Trace("BeatEvent %u %u figure %d %d", volume, level, Figure.X, Figure.Y);
    DrawSprite(Figure);
    if (Figure.X > NearScreenLeft && Figure.X < NearScreenRight) {
        if (AfterTheStage()) DrawRockers();
        PlayHit(volume);
        SetFlash(level);
    }
}

// The finale: its wave, set-up and loop.
#include "intro/finale.h"

#include <cmath>
#include <numbers>
#include "assets/stored_assets.h"
#include "graphics/image.h"
#include "graphics/palette.h"
#include "intro/arithmetic.h"
#include "intro/driver.h"
#include "intro/presentation_sound.h"
#include "intro/sprites.h"
#include "pc/ports.h"
#include "pc/trace.h"
#include "sound/channel.h"
#include "sound/sample.h"
#include "sound/sound_layer.h"

uint8_t FinaleWave[FinaleWaveLength];
uint16_t FinaleSample = 0;

namespace {

constexpr uint8_t WaveStart = 0x80;
constexpr uint16_t ToneRate = 7777;
constexpr uint8_t ToneVolume = 34;
constexpr int16_t Centre = 0;

constexpr int16_t FirstStep = 50;
constexpr int16_t LastStep = 800;
constexpr int16_t FirstDrift = 250;
constexpr int16_t FasterDriftBelow = -10;
constexpr int16_t DriftOffBelow = -300;
// Around the figure's last centre; its turned corners may reach outside.
constexpr int16_t EraseHalf = 68;
constexpr int16_t Radius = 50;
constexpr int16_t ToneFloor = 350;

// In the first pass the figure still stands at this angle.
constexpr float FirstAngle = static_cast<float>(std::numbers::pi_v<long double> / 3);

void SetUp() {
    SetGreyRamp(0, 0);
    ComputeFinaleWave();
    FinaleSample = SampleCreate(FarPtr{FinaleWave, 0}, FinaleWaveLength, 0, true, true, WaveStart);
    ChannelPanning(EffectsChannel, Centre);
    ChannelPlay(EffectsChannel, FinaleSample, ToneRate, ToneVolume);
    StartBackground();
    Figure.Angle = FirstAngle;
}

// Where a side of `inner` starts to sit in the middle of `outer`, halved unsigned.
int16_t MiddleOf(uint16_t outer, uint16_t inner) {
    return static_cast<int16_t>(static_cast<uint16_t>(outer - inner) / 2);
}

void PlaceAndTurn(int16_t n, int16_t d) {
    const long double step = n;
    Figure.X = static_cast<int16_t>(Screen.Width / 2 + Nearest(Radius * std::cos(step / 20)) - d / 2);
    Figure.Y = static_cast<int16_t>(Screen.Height / 2 + Nearest(Radius * std::sin(step / 20)) + d / 4);
    const long double half = std::sin(step / 40);
    if (n > FirstStep && half != 0)
        Figure.Angle = static_cast<float>(2 * std::atan(-std::cos(step / 40) / half) - 1.4L);
    Figure.Scale = static_cast<float>(2 / std::sqrt(step / 4));
}

// The tone rises as the figure does; below the floor the rate is 0 (raised to the
// lowest playable rate by the sound layer).
uint16_t ToneRateAt(int16_t y) { return y > ToneFloor ? 0 : static_cast<uint16_t>(3 * (ToneFloor - y)); }

}  // namespace

void ComputeFinaleWave() {
    for (uint16_t i = 0; i < FinaleWaveLength; ++i)
        FinaleWave[i] = static_cast<uint8_t>(128 + Nearest(60 * std::sin(static_cast<long double>(i) / 300)));
}

void Finale() {
    Trace("Finale begin");
    SetUp();
    int16_t d = FirstDrift;
    FillRect(0, 0, static_cast<int16_t>(Screen.Width), static_cast<int16_t>(Screen.Height), 0, Screen);
    int16_t n = FirstStep;
    for (;;) {
        d = static_cast<int16_t>(d - 2);
        if (d < FasterDriftBelow) d = static_cast<int16_t>(d - 3);
        if (d < DriftOffBelow) break;
        if (ReadPort(KeyboardData) == EscPressed) break;
        if (ReadPort(KeyboardData) != LeftShiftPressed) WaitRetrace();
        FillRect(Sub16(Figure.X, EraseHalf), Sub16(Figure.Y, EraseHalf), 2 * EraseHalf, 2 * EraseHalf, 0, Screen);
        DrawImage(TitleImage, MiddleOf(Screen.Width, TitleImage.Width), MiddleOf(Screen.Height, TitleImage.Height),
                  Screen);
        PlaceAndTurn(n, d);
        DrawSprite(Figure);
        ChannelRate(EffectsChannel, ToneRateAt(Figure.Y));
        SoundPoll();
        if (n == LastStep) break;
        ++n;
    }
    Trace("Finale end n=%d", n);
    ChannelVolume(EffectsChannel, 0);
}

// The interlude: the scripted zoom between the parts, paced by FrameTick.
#include "intro/interlude.h"

#include "graphics/image.h"
#include "intro/driver.h"
#include "intro/presentation_sound.h"
#include "intro/sprites.h"
#include "pc/trace.h"
#include "sound/channel.h"

namespace {

constexpr uint16_t InterludeRate = 5000;
constexpr uint8_t InterludeVolume = 64;
constexpr uint8_t CutHitVolume = 10;
constexpr uint8_t CutFlash = 250;

// True when one of the next `frames` FrameTicks saw Esc.
bool EscWithin(int frames) {
    for (int i = 0; i < frames; ++i)
        if (FrameTick()) return true;
    return false;
}

void Cut(float scale, int16_t x, int16_t y, int16_t figureOffset) {
    PlayHit(CutHitVolume);
    SetFlash(CutFlash);
    Backdrop.Scale = scale;
    Backdrop.X = x;
    Backdrop.Y = y;
    DrawPair(figureOffset);
}

bool Sequence() {
    ChannelStop(BackgroundChannel);
    if (EscWithin(50)) return true;
    ChannelPlay(EffectsChannel, InterludeSample, InterludeRate, InterludeVolume);
    if (EscWithin(100)) return true;
    Cut(1.5f, 120, 50, -2);
    if (EscWithin(20)) return true;
    Cut(2.0f, 80, 10, -2);
    if (EscWithin(15)) return true;
    Cut(2.5f, 40, -40, 0);
    if (EscWithin(15)) return true;
    Backdrop.X = 160;
    Backdrop.Y = 100;
    Backdrop.Scale = 1.0f;
    PlaceFigure(-2, -1);
    StartBackground();
    FillRect(0, 0, 320, 200, 0, Screen);
    return false;
}

}  // namespace

bool Interlude() {
    Trace("Interlude begin");
    bool esc = Sequence();
    Trace(esc ? "Interlude esc" : "Interlude end");
    return esc;
}

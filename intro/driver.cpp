// The frame counter and flash, the per-frame tick, start-up, the main loop and shut-down.
#include "intro/driver.h"

#include <cmath>
#include "graphics/image.h"
#include "graphics/palette.h"
#include "intro/presentation_sound.h"
#include "intro/sprites.h"
#include "intro/timeline.h"
#include "pc/dos_exit.h"
#include "pc/dos_memory.h"
#include "pc/ports.h"
#include "pc/trace.h"
#include "pc/video_bios.h"
#include "sound/sound_layer.h"

int16_t FrameCount = -1;
uint8_t Flash = 0;
uint8_t ShownFlash = 0;

namespace {
constexpr long double FlashDecay = 0.9L;
}  // namespace

bool FrameTick() {
    if (ReadPort(KeyboardData) == EscPressed) return true;
    if (ReadPort(KeyboardData) != LeftShiftPressed) WaitRetrace();
    Flash = static_cast<uint8_t>(std::nearbyintl(Flash * FlashDecay));  // halves to even
    if (Flash != ShownFlash) {
        SetGreyRamp(0, Flash);
        ShownFlash = Flash;
    }
    SoundFramePoll();
    return false;
}

void SetFlash(uint8_t level) {
    Flash = level;
    Trace("Flash %u", level);
}

void StartUp() {
    Screen.Width = 320;
    Screen.Height = 200;
    Screen.Pixels = DosSegment(VideoSegment);
    Screen.Transparent = 0;
    SetUpSound();
    SetUpSprites();
    SetVideoMode(GraphicsMode13h);
    SetGreyRamp(0, 0);
    StartBackground();
    ShownFlash = 0;
}

void RunMainLoop() {
    for (;;) {
        ++FrameCount;
        Trace("FrameCount %d", FrameCount);
        if (TimelineStep()) return;  // the closing fade has run its course
        if (FrameTick()) return;
    }
}

void ShutDown() {
    SoundClose();
    SetVideoMode(TextMode03h);
    DosExit(0);
}

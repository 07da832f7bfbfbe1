#include "intro/driver.h"

#include <cmath>
#include "graphics/image.h"
#include "graphics/palette.h"
#include "intro/sprites.h"
#include "platform/dos_exit.h"
#include "platform/dos_memory.h"
#include "platform/ports.h"
#include "platform/video_bios.h"

int16_t FrameCount = -1;
uint8_t Flash = 0;
uint8_t ShownFlash = 0;

namespace {
constexpr uint16_t KeyboardData = 0x60;
constexpr uint8_t EscPressed = 1;
constexpr uint8_t LeftShiftPressed = 42;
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
    return false;
}

void StartUp() {
    Screen.Width = 320;
    Screen.Height = 200;
    Screen.Pixels = DosSegment(VideoSegment);
    Screen.Transparent = 0;
    SetUpSprites();
    SetVideoMode(GraphicsMode13h);
    SetGreyRamp(0, 0);
    ShownFlash = 0;
}

void RunMainLoop() {
    for (;;) {
        ++FrameCount;
        if (FrameTick()) return;
    }
}

void ShutDown() {
    SetVideoMode(TextMode03h);
    DosExit(0);
}

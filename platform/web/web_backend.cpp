// The web page's monitor and keyboard: frames to the canvas, keys to port 60h, waits to the browser.
#include "platform/web/web_backend.h"

#include <cstring>

#include "platform/keyboard.h"
#include "platform/vga.h"
#include "platform/web/web_page.h"

namespace {

bool SleptSinceFrame = false;
uint8_t Picture[VgaWidth * VgaHeight * 4];
uint8_t Shown[VgaWidth * VgaHeight * 4];  // as the page last drew it
bool ShownValid = false;

// Video memory through the DAC's 256 entries, as RGBA for the canvas. Text mode
// shows black until the page has a text renderer.
void Present() {
    const uint8_t* vram = VgaVideoMemory();
    const VgaDacEntry* dac = VgaDac();
    const bool graphics = VgaMode() == 0x13;
    uint8_t colours[256][4];
    for (int i = 0; i < 256; ++i) {
        colours[i][0] = VgaTo8Bit(dac[i].Red);
        colours[i][1] = VgaTo8Bit(dac[i].Green);
        colours[i][2] = VgaTo8Bit(dac[i].Blue);
        colours[i][3] = 255;
    }
    for (int i = 0; i < VgaWidth * VgaHeight; ++i)
        std::memcpy(&Picture[i * 4], colours[graphics ? vram[i] : 0], 4);
    // A frame like the one before costs the page nothing to show again.
    bool changed = !ShownValid || std::memcmp(Picture, Shown, sizeof Picture) != 0;
    if (changed) std::memcpy(Shown, Picture, sizeof Picture);
    ShownValid = true;
    WebPagePresent(Picture, VgaWidth, VgaHeight, changed);
}

void OnFrame(int64_t frame) {
    // A program that does not wait (left Shift held) would keep the browser from
    // drawing, taking keys and playing: each frame gives it a turn.
    if (!SleptSinceFrame) WebSleep(0);
    SleptSinceFrame = false;
    // Behind the clock, frames are caught up in a row: only the newest takes a key
    // and is worth showing.
    if (frame + 1 < VgaFramesBegunBy(ClockNow())) return;
    if (int key = WebPageNextKey()) KeyboardEvent(static_cast<uint8_t>(key));
    Present();
}

}  // namespace

void WebSleep(Nanoseconds duration) {
    SleptSinceFrame = true;
    WebPageSleep(static_cast<double>(duration) / 1e6);
}

void WebBackendStart() {
    WebPageStart();
    VgaSetFrameHook(OnFrame);
    Present();
}

// The web page's monitor and keyboard: frames to the canvas, keys to port 60h, waits to the browser.
#include "host/web/web_backend.h"

#include <cstring>
#include <vector>

#include "pc/keyboard.h"
#include "host/key_queue.h"
#include "host/monitor_picture.h"
#include "pc/vga.h"
#include "host/web/web_audio.h"
#include "host/web/web_page.h"

namespace {

bool SleptSinceFrame = false;
// What the page was last given: the picture as DAC entry numbers, and the DAC.
std::vector<uint8_t> ShownPixels;
VgaDacEntry ShownDac[256];
std::vector<uint8_t> Rgba;  // at the size the monitor shows now

// The text page's picture says when it is the one before: no need to compare it.
bool SameAsShown(const MonitorPicture& picture, size_t pixels) {
    return ShownPixels.size() == pixels &&
           (!picture.Changed || std::memcmp(ShownPixels.data(), picture.Pixels, pixels) == 0) &&
           std::memcmp(ShownDac, VgaDac(), sizeof ShownDac) == 0;
}

// What the monitor shows at this frame (mode 13h, or the text page as a VGA draws
// it), through the DAC's 256 entries, as RGBA for the canvas. A frame like the one
// before costs the page nothing to show again.
void Present(int64_t frame) {
    MonitorPicture picture = MonitorPictureAt(frame);
    const size_t pixels = static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height);
    bool changed = !SameAsShown(picture, pixels);
    if (changed) {
        ShownPixels.assign(picture.Pixels, picture.Pixels + pixels);
        std::memcpy(ShownDac, VgaDac(), sizeof ShownDac);
        uint8_t colours[256][4];
        for (int i = 0; i < 256; ++i) {
            colours[i][0] = VgaTo8Bit(ShownDac[i].Red);
            colours[i][1] = VgaTo8Bit(ShownDac[i].Green);
            colours[i][2] = VgaTo8Bit(ShownDac[i].Blue);
            colours[i][3] = 255;
        }
        Rgba.resize(pixels * 4);
        for (size_t i = 0; i < pixels; ++i) std::memcpy(&Rgba[i * 4], colours[picture.Pixels[i]], 4);
    }
    WebPagePresent(Rgba.data(), picture.Width, picture.Height, changed,
                   static_cast<double>(WebAudioFrameAt(VgaScanOutStart(frame))));
}

void TakeKeys() {
    for (int key; (key = WebPageNextKey()) != 0;) {
        if (key < 0) {
            KeyQueueReleaseAll();
        } else {
            KeyQueuePush(static_cast<uint8_t>(key));
        }
    }
}

// Behind the clock, frames are caught up in a row: only the newest takes a key and
// is worth showing.
bool Overtaken(int64_t frame, int64_t (*begunBy)(Nanoseconds)) { return frame + 1 < begunBy(ClockNow()); }

// Each frame is given to the page at its retrace, as the program left it for that
// frame (a wait for the retrace woken a little late still finds it so), and shown
// from the moment its scan-out began, as the window shows it.
void OnRetrace(int64_t frame) {
    // A program that does not wait (left Shift held) would keep the browser from
    // drawing, taking keys and playing: each frame gives it a turn.
    if (!SleptSinceFrame) WebSleep(0);
    SleptSinceFrame = false;
    // The pass after the retrace reads the card's positions as of now.
    WebAudioHandOver();
    TakeKeys();
    if (Overtaken(frame, VgaFramesBegunBy)) return;
    uint8_t scanCode = 0;
    if (KeyQueueTake(frame, &scanCode)) KeyboardEvent(scanCode);
    Present(frame);
}

}  // namespace

void WebSleep(Nanoseconds duration) {
    SleptSinceFrame = true;
    WebPageSleep(static_cast<double>(duration) / 1e6);
}

void WebBackendStart() {
    WebPageStart();
    VgaSetFrameHook(OnRetrace);
    Present(0);
}

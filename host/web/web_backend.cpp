// The web page's monitor and keyboard: frames to the canvas, keys to port 60h, waits to the browser.
#include "host/web/web_backend.h"

#include <cstring>
#include <vector>

#include "host/key_queue.h"
#include "host/monitor_picture.h"
#include "host/web/web_audio.h"
#include "host/web/web_page.h"
#include "pc/clock.h"
#include "pc/dos_input.h"
#include "pc/keyboard.h"
#include "pc/vga.h"

namespace {

bool SleptSinceFrame = false;
// The newest frame given: its picture as DAC entry numbers, and the DAC. Coloured
// for the canvas only while the page is seen: a hidden page gets nothing.
std::vector<uint8_t> ShownPixels;
int ShownWidth = 0, ShownHeight = 0;
VgaDacEntry ShownDac[256];
std::vector<uint8_t> Rgba;  // the page's picture: ShownPixels through ShownDac while Painted
bool Painted = false;
bool KeyTaken = false;  // the newest frame gave the port a key: more may wait

// The text page's picture says when it is the one before: no need to compare it.
bool SameAsShown(const MonitorPicture& picture, size_t pixels) {
    return ShownPixels.size() == pixels &&
           (!picture.Changed || std::memcmp(ShownPixels.data(), picture.Pixels, pixels) == 0) &&
           std::memcmp(ShownDac, VgaDac(), sizeof ShownDac) == 0;
}

// The newest frame to the page, as RGBA, to be shown when the stream's frame
// `streamFrame` is heard (-1: at once). A frame like the one before costs the page
// nothing to show again.
void Paint(double streamFrame) {
    bool changed = !Painted;
    if (changed) {
        uint8_t colours[256][4];
        for (int i = 0; i < 256; ++i) {
            colours[i][0] = VgaTo8Bit(ShownDac[i].Red);
            colours[i][1] = VgaTo8Bit(ShownDac[i].Green);
            colours[i][2] = VgaTo8Bit(ShownDac[i].Blue);
            colours[i][3] = 255;
        }
        Rgba.resize(ShownPixels.size() * 4);
        for (size_t i = 0; i < ShownPixels.size(); ++i) std::memcpy(&Rgba[i * 4], colours[ShownPixels[i]], 4);
        Painted = true;
    }
    WebPagePresent(Rgba.data(), ShownWidth, ShownHeight, changed, streamFrame);
}

// Takes what the monitor shows at this frame (mode 13h, or the text page as a VGA
// draws it) and the DAC as the newest frame; false when that is as it was.
bool TakePicture(int64_t frame) {
    MonitorPicture picture = MonitorPictureAt(frame);
    const size_t pixels = static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height);
    if (SameAsShown(picture, pixels)) return false;
    ShownPixels.assign(picture.Pixels, picture.Pixels + pixels);
    ShownWidth = picture.Width;
    ShownHeight = picture.Height;
    std::memcpy(ShownDac, VgaDac(), sizeof ShownDac);
    Painted = false;
    return true;
}

void Present(int64_t frame) {
    TakePicture(frame);
    if (!WebPageHidden()) Paint(static_cast<double>(WebAudioFrameAt(VgaScanOutStart(frame))));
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
    if (Overtaken(frame, VgaFramesBegunBy)) return;
    // A program that does not wait (left Shift held) would keep the browser from
    // drawing, taking keys and playing: each frame gives it a turn.
    if (!SleptSinceFrame) WebSleep(0);
    SleptSinceFrame = false;
    // The pass after the retrace reads the card's positions as of now.
    WebAudioHandOver();
    TakeKeys();
    uint8_t scanCode = 0;
    KeyTaken = KeyQueueTake(frame, &scanCode);
    if (KeyTaken) KeyboardEvent(scanCode);
    Present(frame);
}

// A key read that waits through frames with no key on its way and a picture that
// stays as it is would wake the page at each retrace for nothing: the page sleeps
// instead until a key event comes, the clock's next work is due (a timer of the
// program's, a stream) or the retrace before the picture's next change. The
// program's own wait then goes on to the next retrace as ever, running what is due,
// where the frames passed are caught up in a row and the newest takes the key and
// is shown: the same frames, keys and pictures as with a wake-up at each retrace.
void SleepThroughQuietFrames() {
    if (KeyTaken) return;
    Nanoseconds now = ClockNow();
    int64_t next = VgaFramesBegunBy(now);
    // What the program drew since the last retrace is for the next one to show.
    if (TakePicture(next)) return;
    int64_t change = MonitorPictureNextChange(next);
    if (change >= 0 && change - 1 <= next) return;
    Nanoseconds wake = change < 0 ? -1 : VgaRetraceStart(change - 1);
    Nanoseconds due = ClockNextDue();
    if (due >= 0 && (wake < 0 || due < wake)) wake = due;
    if (wake >= 0 && wake <= now) return;
    SleptSinceFrame = true;
    WebPageSleepUntilKey(wake < 0 ? -1 : static_cast<double>(wake - now) / 1e6);
}

}  // namespace

void WebSleep(Nanoseconds duration) {
    SleptSinceFrame = true;
    WebPageSleep(static_cast<double>(duration) / 1e6);
}

void WebBackendStart() {
    WebPageStart();
    VgaSetFrameHook(OnRetrace);
    DosSetKeyWaitHook(SleepThroughQuietFrames);
    Present(0);
}

void WebPageShowNewest() {
    if (!ShownPixels.empty()) Paint(-1);
}

// The VGA as the backends see it: mode, video memory, DAC, retrace timing and the frame hook.
#pragma once
#include <cstdint>
#include "pc/clock.h"
#include "pc/video_bios.h"

// The VGA as the host backends see it: mode, video memory, DAC, retrace timing.
// 25.175 MHz dot clock, 800 dots x 449 lines: 70.086 frames a second.
constexpr Nanoseconds VgaLineNs = 800LL * 1000000000LL / 25175000LL;  // 31.778 us
constexpr int VgaLinesPerFrame = 449;
constexpr Nanoseconds VgaFrameNs = 800LL * 449LL * 1000000000LL / 25175000LL;
// Line 0 of a frame is its first active line; vertical sync is on lines 412 and 413,
// and the back porch after it runs to the end of the frame.
constexpr int VgaRetraceFirstLine = 412;
constexpr int VgaRetraceLines = 2;
constexpr int VgaBackPorchLines = VgaLinesPerFrame - VgaRetraceFirstLine - VgaRetraceLines;

constexpr int VgaWidth = 320;
constexpr int VgaHeight = 200;

struct VgaDacEntry {
    uint8_t Red, Green, Blue;  // 6-bit
};

uint8_t VgaMode();                 // TextMode03h or GraphicsMode13h
const uint8_t* VgaVideoMemory();   // 64 KB at A000h
const VgaDacEntry* VgaDac();       // 256 entries

// Text mode 3: 80 x 25 cells at B800h, each a character and an attribute (bits 0-3
// foreground, 4-6 background, 7 blink), shown in 9 x 16 dots: 720 x 400.
constexpr int TextColumns = 80;
constexpr int TextRows = 25;
constexpr int TextCellWidth = 9;
constexpr int TextCellHeight = 16;
const uint8_t* VgaTextPage();

// The CRTC's text cursor: its cell (row x 80 + column; one past the page is off it)
// and its scan lines, from the cursor start, end and location registers.
struct VgaCursorState {
    bool Enabled;  // start register bit 5 clear
    uint16_t Cell;
    uint8_t FirstLine, LastLine;
};
VgaCursorState VgaCursor();

// Start and end time of retrace (frame) n; the number of retraces begun by time t.
Nanoseconds VgaRetraceStart(int64_t frame);
Nanoseconds VgaRetraceEnd(int64_t frame);
int64_t VgaFramesBegunBy(Nanoseconds t);

// Frame n is scanned out from its first active line, after retrace n-1 and the back
// porch (frame 0 from the start), up to retrace n: a monitor shows video memory and
// the DAC as they are from that moment on. The number of scan-outs begun by time t.
Nanoseconds VgaScanOutStart(int64_t frame);
int64_t VgaScanOutsBegunBy(Nanoseconds t);

// What a backend does at each retrace: take host keys, apply scripted keys, capture
// the frame just scanned out. Called on the main thread, once per frame in order,
// with the frame's number (0 for the first retrace), at the first port access after
// the retrace began.
using VgaFrameHook = void (*)(int64_t frame);
void VgaSetFrameHook(VgaFrameHook hook);
// What a window does as a frame's scan-out begins: present it as it is then. Called
// on the main thread, once per frame in order, after the retrace before it and before
// its own: a wait for the retrace bit runs it (in virtual time it wakes for it on the
// clock; in real time, where the program can change nothing while it waits, at once),
// otherwise the first port access after the scan-out began runs it.
void VgaSetScanOutHook(VgaFrameHook hook);
// Runs the hooks for every scan-out and retrace begun since the last call, in time
// order (port accesses do this).
void VgaCatchUp();

// 6-bit DAC intensity to 8-bit.
inline uint8_t VgaTo8Bit(uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }

// Host side: power-on state (text mode, video memory clear, default DAC).
void VgaReset();

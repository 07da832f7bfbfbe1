// A small program on the emulated PC for the window and capture tests: mode 13h, a
// known picture and palette, then the frame loop until Esc.
//
// Picture (palette entries): rows 0..9 entry 1 (a band that shows the 4:3 stretch);
// below, quarters of entries 2 (top left), 3 (top right), 4 (bottom left) and
// 5 (bottom right); in the bottom right corner (x 300..319, y 150..199) a checker of
// single pixels in entries 6 and 7 (shows sharpness). Exit code 0 on Esc, 3 when
// Enter reaches the keyboard port (an Alt+Enter must not).
#include <cstdint>

#include "pc/dos_exit.h"
#include "pc/dos_memory.h"
#include "host/host_start.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/video_bios.h"

namespace {

constexpr uint8_t Palette[8][3] = {
    {0, 0, 0}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63},
    {63, 63, 0}, {32, 16, 48}, {63, 63, 63}, {10, 20, 30},
};

uint8_t PatternAt(int x, int y) {
    if (y < 10) return 1;
    if (x >= 300 && y >= 150) return (x + y) % 2 == 0 ? 6 : 7;
    return static_cast<uint8_t>(2 + (x >= 160 ? 1 : 0) + (y >= 100 ? 2 : 0));
}

void WaitRetrace() {
    while ((ReadPort(0x3DA) & 0x08) == 0) {
    }
    while ((ReadPort(0x3DA) & 0x08) != 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    HostStart(argc, argv);
    SetVideoMode(GraphicsMode13h);
    WritePort(0x3C8, 0);
    for (const auto& entry : Palette)
        for (uint8_t component : entry) WritePort(0x3C9, component);
    FarPtr video = DosSegment(VideoSegment);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) FarByte(video, static_cast<uint16_t>(y * 320 + x)) = PatternAt(x, y);
    for (;;) {
        uint8_t key = ReadPort(0x60);
        if (key == ScanEsc) DosExit(0);
        if (key == ScanEnter) DosExit(3);
        WaitRetrace();
    }
}

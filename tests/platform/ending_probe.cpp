// A small program on the PC for the run-ending tests. It fills more of the picture
// with noise every frame (captures grow from a few bytes to 64 KB) and polls the
// keyboard and the retrace as the intro does, until Esc (exit code 0). With the
// argument "leak" it first drops an allocation, for the leak check at exit.
#include <cstdint>
#include <cstring>

#include "pc/dos_exit.h"
#include "pc/dos_memory.h"
#include "host/host_start.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/video_bios.h"

int main(int argc, char** argv) {
    HostStart(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "leak") == 0) {
        volatile char* dropped = new char[4096];
        dropped[0] = 1;
        dropped = nullptr;
    }
    SetVideoMode(0x13);
    WritePort(0x3C8, 0);
    for (int i = 0; i < 256 * 3; ++i) WritePort(0x3C9, static_cast<uint8_t>(i * 7 % 64));
    FarPtr video = DosSegment(VideoSegment);
    uint32_t noise = 12345;
    for (uint16_t row = 0;; row = static_cast<uint16_t>((row + 10) % 200)) {
        for (uint16_t i = 0; i < 320 * 10; ++i) {
            noise = noise * 1103515245u + 12345u;
            FarByte(video, static_cast<uint16_t>(row * 320 + i)) = static_cast<uint8_t>(noise >> 24);
        }
        if (ReadPort(0x60) == ScanEsc) DosExit(0);
        // On to the next retrace: a repeated read waits for the bit to change.
        while ((ReadPort(0x3DA) & 0x08) == 0) {
        }
    }
}

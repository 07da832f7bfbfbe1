// DOS text output, straight to the host's standard output.
#include "pc/dos_output.h"

#include <cstdio>
#include "pc/vga.h"
#include "pc/video_bios.h"

void DosWriteString(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
    if (VgaMode() != TextMode03h) return;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') WriteTeletype('\r');
        WriteTeletype(static_cast<uint8_t>(*c));
    }
}

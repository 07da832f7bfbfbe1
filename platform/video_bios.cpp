#include "platform/video_bios.h"

#include "platform/vga_internal.h"

void SetVideoMode(uint8_t mode) { VgaSetMode(mode == 0x13 ? 0x13 : 0x03); }

#include "platform/video_bios.h"

#include "platform/vga_internal.h"

void SetVideoMode(uint8_t mode) { VgaSetMode(mode == GraphicsMode13h ? GraphicsMode13h : TextMode03h); }

// The monitor's picture as the host backends save it: video memory through the DAC.
#include "platform/monitor_picture.h"

#include <cstddef>
#include "platform/vga.h"
#include "platform/video_bios.h"

void RenderMonitorPicture(MonitorPicture* picture) {
    picture->Width = VgaWidth;
    picture->Height = VgaHeight;
    picture->Rgb.resize(static_cast<size_t>(VgaWidth) * VgaHeight * 3);
    // Taken after the resize, which may move the buffer.
    uint8_t* rgb = picture->Rgb.data();
    const uint8_t* vram = VgaVideoMemory();
    const VgaDacEntry* dac = VgaDac();
    bool graphics = VgaMode() == GraphicsMode13h;
    for (int i = 0; i < VgaWidth * VgaHeight; ++i) {
        // In mode 13h the byte in video memory is the DAC index, so the byte at i = 320 colours
        // the first pixel of row 1. In other modes every pixel takes entry 0.
        const VgaDacEntry& e = dac[graphics ? vram[i] : 0];
        rgb[i * 3] = VgaTo8Bit(e.Red);
        rgb[i * 3 + 1] = VgaTo8Bit(e.Green);
        rgb[i * 3 + 2] = VgaTo8Bit(e.Blue);
    }
}

// What the PC's monitor shows at this moment, as 8-bit RGB at the mode's own size.
#pragma once
#include <cstdint>
#include <vector>

// Every mode fills a 4:3 monitor, whatever its size in pixels.
struct MonitorPicture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;  // Width x Height x 3 bytes, rows top first
};

// Graphics mode: video memory through the DAC, 320 x 200. Text mode: black.
void RenderMonitorPicture(MonitorPicture* picture);

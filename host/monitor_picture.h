// What the monitor shows at a moment, as the host backends draw and capture it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One DAC entry number a pixel, rows top first.
struct MonitorPicture {
    int Width, Height;
    const uint8_t* Pixels;
    // False: the same pixels as the picture the call before returned (the text page
    // is drawn again only when its cells, its cursor or a blink phase it shows
    // changed). Mode 13h: always true, video memory is not watched.
    bool Changed;
};

// The picture of frame n. Mode 13h: video memory as it lies, 320 x 200. Text mode:
// the page drawn as a VGA draws it, 720 x 400: each cell's glyph from the character
// ROM in 9 x 16 dots (for C0h-DFh the ninth column repeats the eighth, so lines
// join, otherwise it is background), the foreground in attribute bits 0-3 and the
// background in bits 4-6; with bit 7 the character blinks (32 frames a period), and
// the cursor blinks in the cell's foreground (16 frames a period). The 16 text
// colours are DAC entries 0-15, which the mode set loads with them. Valid until the
// next call.
MonitorPicture MonitorPictureAt(int64_t frame);

// The first frame after `frame` (0 or more) whose picture may differ from its own
// while video memory, the cursor and the mode stay as they are (a blink edge of the
// cursor or of a blinking cell), or -1 when none would (mode 13h, nothing blinks).
int64_t MonitorPictureNextChange(int64_t frame);

// The DAC's 256 entries as they are now, 8-bit RGB (256 x 3 bytes).
void MonitorPaletteRgb(uint8_t rgb[256 * 3]);

// The picture through the DAC as it is now, 8-bit RGB (Width x Height x 3 bytes), in
// `rgb`, resized to fit.
void MonitorPictureRgb(const MonitorPicture& picture, std::vector<uint8_t>* rgb);

// Behind the clock (a long step between port accesses), frames are caught up in a
// row with no look at the port between them: only the newest is worth handling.
// For the hook at the retrace of `frame`, and for the one at its scan-out.
bool MonitorFrameIsNewest(int64_t frame);
bool MonitorScanOutIsNewest(int64_t frame);

// The text page as text: 25 lines of 80 characters in UTF-8, each ended by "\n"
// (code page 437 as Unicode; code 0 shows as a space).
std::string MonitorText();

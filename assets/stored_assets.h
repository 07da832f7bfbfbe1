// The stored pictures, title bitmap and samples the programs carry, and the title as a picture.
#pragma once
#include <cstdint>

struct Image;

// The intro's stored items, built in from the files beside this header and lying in
// storage in this order. The pictures are JPEG streams for DecodeJpeg; the samples are
// signed 8-bit and writable, since SampleCreate converts them where they lie.
extern "C" {
extern const uint8_t BackdropPicture[8478];   // 197 x 200
extern const uint8_t FigurePicture[5060];     // 253 x 190
// 314 x 57 bytes of 0 and 63, then zeros: the title is reached through a far reference,
// which may read 65536 bytes from its base.
extern uint8_t TitleBitmap[65536];
extern const uint8_t Rocker2Picture[865];     // 113 x 16
extern const uint8_t Rocker1Picture[532];     // 74 x 32
extern int8_t LoopSampleData[22117];          // 11000 per second; beats at 8051, 14066 and the restart
extern int8_t HitSampleData[7003];            // 14000 per second
extern int8_t InterludeSampleData[4966];      // 5000 per second
}

constexpr uint16_t TitleWidth = 314;
constexpr uint16_t TitleHeight = 57;

// The title bitmap as an opaque picture; the only one not made by CreateImage.
extern const Image TitleImage;

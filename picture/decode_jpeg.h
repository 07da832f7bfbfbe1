#pragma once
#include <cstdint>

struct Image;

// Every block of the scan into the target picture, block row by block row.
void DecodeScan();

// A one-component baseline JPEG stream in memory into a new picture of grey levels.
// A stream it cannot take ends the program with exit code 0 and no message.
Image* DecodeJpeg(const uint8_t* data, uint16_t length);

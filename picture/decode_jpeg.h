// The picture decoder's whole interface to the system: set up once, then decode.
#pragma once
#include <cstdint>

struct Image;

// At program start: installs the row sink and takes the 64 KB block row buffer from
// DOS. A refusal by DOS ends the program with exit code 0.
void InitPictureDecoding();

// A one-component baseline JPEG stream in memory into a new picture of grey levels.
// A stream it cannot take ends the program with exit code 0 and no message.
Image* DecodeJpeg(const uint8_t* data, uint16_t length);

// Raw 8-bit sample bytes made into kit instruments, converted where they lie.
#pragma once
#include <cstdint>
#include "pc/far_pointer.h"

// Turns raw 8-bit sample bytes into a kit instrument. The bytes are converted in
// place (modulo 256) and played from where they lie, so they must stay there,
// unchanged, while the sample may play. Delta on: each byte becomes the running sum
// of the start value and the bytes so far; delta off: the start value is added to
// each byte. Returns the kit's handle (from 1), or 0, with the bytes untouched,
// while sound is not active.
uint16_t SampleCreate(FarPtr data, uint16_t length, uint16_t loopStart, bool loop,
                      bool delta, uint8_t startValue);

// Auto-initialised DMA playback of the PCM cards from a ring in conventional memory.
#pragma once
#include <cstdint>
#include "pc/far_pointer.h"

// Auto-initialised DMA playback of the PCM cards (Sound Blaster, Pro Audio
// Spectrum, Windows Sound System): the card takes frames from a ring in
// conventional memory at its rate, round and round, and plays them through the host
// audio output. The driver keeps the ring filled ahead of the card.

// Starts playback of `ringBytes` bytes at `ring` (whole frames): 8-bit unsigned or
// 16-bit signed little-endian, mono or stereo interleaved left first, for the card
// at `cardPort` (its base port: the card whose DMA request it serves).
void DmaPlaybackStart(FarPtr ring, uint16_t ringBytes, uint32_t rate, bool sixteenBit, bool stereo,
                      uint16_t cardPort);
void DmaPlaybackStop();

// Frames the card has taken from the ring since the start (the DMA position, in
// frames, without the wrap). In virtual time it first takes what is due by now.
uint64_t DmaPlaybackTakenFrames();
// Frames heard by now.
uint64_t DmaPlaybackHeardFrames();

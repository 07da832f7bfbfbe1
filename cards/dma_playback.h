// Auto-initialised DMA playback of the PCM cards: frames taken through a DMA channel, round and round.
#pragma once
#include <cstdint>
#include "cards/sound_cards.h"

// Auto-initialised DMA playback of the PCM cards (Sound Blaster, Pro Audio
// Spectrum, Windows Sound System): once the driver has started it through the
// card's ports, the card takes frames through its DMA channel at its rate, from
// wherever the driver programmed the channel to read (a ring in conventional memory,
// round and round), and plays them through the line out. 8-bit frames are unsigned,
// 16-bit ones signed little-endian; stereo frames interleave left first. The driver
// keeps the ring filled ahead of the card, and reads where the card is from the
// channel's count.

// `card` starts playing through `channel`.
void DmaPlaybackStart(SoundCard card, uint8_t channel, uint32_t rate, bool sixteenBit, bool stereo);
// Stops the card's playback (a card that is not playing: nothing).
void DmaPlaybackStop(SoundCard card);
// Host side: whichever card plays.
void DmaPlaybackStopAll();
// Frames the playing card has read from its channel since it started (0: none plays).
// In real time it reads as the clock runs, ahead of what the line out has taken.
uint64_t DmaPlaybackFramesRead();

// The kit's software mixer: channels into a DMA ring in the output mode, frame after frame.
#pragma once
#include <cstdint>
#include "pc/far_pointer.h"
#include "soundkit/channels.h"

// The kit's software mixer for the cards that play a DMA ring: mixes the channels
// into the ring in the output mode, frame after frame.
struct SoftwareMixer {
    FarPtr Ring;
    uint16_t RingFrames;
    bool Stereo;
    bool SixteenBit;
    uint64_t Mixed;  // frames written since playback started; the next frame to mix
};

uint8_t MixerFrameBytes(bool stereo, bool sixteenBit);
// Fills the whole ring with silence of the output mode.
void MixerSilence(SoftwareMixer* mixer);
// Mixes frames from Mixed up to `upTo` into the ring.
void MixerRun(SoftwareMixer* mixer, ChannelTable* channels, uint64_t upTo);
// The card took frames the mixer never wrote (it was not polled in time): moves
// every channel on to `frame` without sound, so positions keep time.
void MixerSkipTo(SoftwareMixer* mixer, ChannelTable* channels, uint64_t frame);

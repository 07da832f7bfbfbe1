// The channels mixed into the DMA ring block by block, clipped to the output mode's samples.
#include "soundkit/software_mixer.h"

namespace {

constexpr uint32_t Block = 512;

// A mix sum as a 16-bit sample, clipped.
int16_t Clip16(int32_t value) {
    return static_cast<int16_t>(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
}

void Store(SoftwareMixer* m, uint32_t frame, const int32_t* values) {
    const uint8_t channels = m->Stereo ? 2 : 1;
    uint16_t at = static_cast<uint16_t>(frame * MixerFrameBytes(m->Stereo, m->SixteenBit));
    for (uint8_t c = 0; c < channels; ++c) {
        int16_t s = Clip16(values[c]);
        if (m->SixteenBit) {
            FarByte(m->Ring, at++) = static_cast<uint8_t>(s);
            FarByte(m->Ring, at++) = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
        } else {
            FarByte(m->Ring, at++) = static_cast<uint8_t>((s >> 8) + 128);
        }
    }
}

}  // namespace

uint8_t MixerFrameBytes(bool stereo, bool sixteenBit) {
    return static_cast<uint8_t>((stereo ? 2 : 1) * (sixteenBit ? 2 : 1));
}

void MixerSilence(SoftwareMixer* m) {
    const int32_t zero[2] = {0, 0};
    for (uint32_t f = 0; f < m->RingFrames; ++f) Store(m, f, zero);
}

void MixerRun(SoftwareMixer* m, ChannelTable* channels, uint64_t upTo) {
    int32_t mix[2 * Block];
    const uint8_t width = m->Stereo ? 2 : 1;
    while (m->Mixed < upTo) {
        uint32_t ringFrame = static_cast<uint32_t>(m->Mixed % m->RingFrames);
        uint64_t left = upTo - m->Mixed;
        uint32_t n = left > Block ? Block : static_cast<uint32_t>(left);
        if (n > m->RingFrames - ringFrame) n = m->RingFrames - ringFrame;
        for (uint32_t i = 0; i < width * n; ++i) mix[i] = 0;
        for (uint16_t c = 0; c < channels->Count; ++c) ResamplerMix(&channels->Items[c].Sound, mix, n, m->Stereo);
        for (uint32_t i = 0; i < n; ++i) Store(m, ringFrame + i, mix + width * i);
        m->Mixed += n;
    }
}

void MixerSkipTo(SoftwareMixer* m, ChannelTable* channels, uint64_t frame) {
    if (frame <= m->Mixed) return;
    for (uint16_t c = 0; c < channels->Count; ++c) ResamplerSkip(&channels->Items[c].Sound, frame - m->Mixed);
    m->Mixed = frame;
}

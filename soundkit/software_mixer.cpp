// The channels mixed into the DMA ring block by block, clipped to the output mode's samples.
#include "soundkit/software_mixer.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint32_t Block = 512;

// A mix sum as a 16-bit sample, clipped.
int16_t Clip16(int32_t value) {
    return static_cast<int16_t>(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
}

// Bytes into the ring from byte `at` on, wrapping inside its segment as FarByte does.
void CopyIntoRing(FarPtr ring, uint16_t at, const uint8_t* bytes, uint32_t count) {
    const uint16_t start = static_cast<uint16_t>(ring.Offset + at);
    const uint32_t first = count < 0x10000u - start ? count : 0x10000u - start;
    std::memcpy(ring.Base + start, bytes, first);
    std::memcpy(ring.Base, bytes + first, count - first);
}

// A sum as the output mode's sample: 16-bit signed, or 8-bit unsigned.
template <bool SixteenBit>
auto Sample(int16_t value) {
    if constexpr (SixteenBit) return value;
    else return static_cast<uint8_t>((value >> 8) + 128);
}

// Samples of mix sums; `mayClip` false when no sum can leave 16 bits, which spares
// the clipping.
template <bool SixteenBit, typename T>
void ToSamples(const int32_t* mix, T* samples, uint32_t count, bool mayClip) {
    if (mayClip)
        for (uint32_t i = 0; i < count; ++i) samples[i] = Sample<SixteenBit>(Clip16(mix[i]));
    else
        for (uint32_t i = 0; i < count; ++i) samples[i] = Sample<SixteenBit>(static_cast<int16_t>(mix[i]));
}

// `frames` frames of mix sums into the ring from `ringFrame` on, clipped to the output
// mode's samples: 16-bit ones signed, low byte first; 8-bit ones unsigned.
void Store(SoftwareMixer* m, uint32_t ringFrame, const int32_t* mix, uint32_t frames, bool mayClip) {
    const uint32_t samples = (m->Stereo ? 2 : 1) * frames;
    const uint16_t at = static_cast<uint16_t>(ringFrame * MixerFrameBytes(m->Stereo, m->SixteenBit));
    uint8_t bytes[4 * Block];
    if (!m->SixteenBit) {
        ToSamples<false>(mix, bytes, samples, mayClip);
        return CopyIntoRing(m->Ring, at, bytes, samples);
    }
    int16_t clipped[2 * Block];
    ToSamples<true>(mix, clipped, samples, mayClip);
    // A little-endian host's samples are the ring's bytes already.
    if constexpr (std::endian::native == std::endian::little)
        return CopyIntoRing(m->Ring, at, reinterpret_cast<const uint8_t*>(clipped), 2 * samples);
    for (uint32_t i = 0; i < samples; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(clipped[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(clipped[i]) >> 8);
    }
    CopyIntoRing(m->Ring, at, bytes, 2 * samples);
}

}  // namespace

uint8_t MixerFrameBytes(bool stereo, bool sixteenBit) {
    return static_cast<uint8_t>((stereo ? 2 : 1) * (sixteenBit ? 2 : 1));
}

void MixerSilence(SoftwareMixer* m) {
    const int32_t zero[2 * Block] = {};
    for (uint32_t f = 0; f < m->RingFrames; f += Block)
        Store(m, f, zero, m->RingFrames - f > Block ? Block : m->RingFrames - f, false);
}

void MixerRun(SoftwareMixer* m, ChannelTable* channels, uint64_t upTo) {
    int32_t mix[2 * Block];
    const uint8_t width = m->Stereo ? 2 : 1;
    // Channels can only stop or stay as they are while this runs.
    int32_t loudest = 0;
    for (uint16_t c = 0; c < channels->Count; ++c) loudest += ResamplerPeak(&channels->Items[c].Sound, m->Stereo);
    const bool mayClip = loudest > 32768;
    while (m->Mixed < upTo) {
        uint32_t ringFrame = static_cast<uint32_t>(m->Mixed % m->RingFrames);
        uint64_t left = upTo - m->Mixed;
        uint32_t n = left > Block ? Block : static_cast<uint32_t>(left);
        if (n > m->RingFrames - ringFrame) n = m->RingFrames - ringFrame;
        // Eight sums at a time: as one loop the compiler makes it a string store, slow
        // to start for a poll's few.
        for (uint32_t i = 0; i < width * n; i += 8) std::memset(mix + i, 0, 8 * sizeof mix[0]);
        for (uint16_t c = 0; c < channels->Count; ++c) ResamplerMix(&channels->Items[c].Sound, mix, n, m->Stereo);
        Store(m, ringFrame, mix, n, mayClip);
        m->Mixed += n;
    }
}

void MixerSkipTo(SoftwareMixer* m, ChannelTable* channels, uint64_t frame) {
    if (frame <= m->Mixed) return;
    for (uint16_t c = 0; c < channels->Count; ++c) ResamplerSkip(&channels->Items[c].Sound, frame - m->Mixed);
    m->Mixed = frame;
}

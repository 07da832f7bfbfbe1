// The kit's software mixer against its definition: each channel's nearest byte, frame by frame, into the ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include "soundkit/software_mixer.h"
#include "tests/support/clipping_cases.h"

namespace {

struct Sound {
    uint16_t Length, LoopStart, LoopEnd;
    uint32_t Rate;
    uint8_t Flip, Volume;
    int8_t Panning;
    uint16_t DataOffset;  // of the sample in its segment
};

// One channel as the definition gives it: the byte the position is on, at the
// channel's gains, then the position moved on by a division afresh every frame.
struct PlainChannel {
    Sound S;
    const uint8_t* Segment;
    uint32_t Position = 0, Fraction = 0;
    bool Playing = true;
};

void MixFrameByFrame(std::vector<PlainChannel>& channels, uint32_t outputRate, bool stereo, bool sixteenBit,
                     std::vector<uint8_t>* ring, uint32_t ringFrame, uint32_t frames, uint16_t ringOffset) {
    const uint32_t frameBytes = (stereo ? 2 : 1) * (sixteenBit ? 2 : 1);
    for (uint32_t f = 0; f < frames; ++f) {
        int32_t sums[2] = {0, 0};
        for (PlainChannel& c : channels) {
            if (!c.Playing) continue;
            const int8_t pan = stereo ? c.S.Panning : 0;
            const int32_t gains[2] = {c.S.Volume * (pan > 0 ? 64 - pan : 64), c.S.Volume * (pan < 0 ? 64 + pan : 64)};
            const int32_t s =
                static_cast<int8_t>(c.Segment[static_cast<uint16_t>(c.S.DataOffset + c.Position)] ^ c.S.Flip);
            for (int k = 0; k < (stereo ? 2 : 1); ++k) sums[k] += s * gains[k] / 32;
            const uint64_t total = uint64_t{c.Fraction} + c.S.Rate;
            c.Position += static_cast<uint32_t>(total / outputRate);
            c.Fraction = static_cast<uint32_t>(total % outputRate);
            const bool loops = c.S.LoopEnd > c.S.LoopStart;
            if (c.Position < (loops ? c.S.LoopEnd : c.S.Length)) continue;
            if (loops) {
                c.Position = c.S.LoopStart + (c.Position - c.S.LoopStart) % (c.S.LoopEnd - c.S.LoopStart);
            } else {
                c.Position = c.S.Length;
                c.Playing = false;
            }
        }
        uint16_t at = static_cast<uint16_t>(ringOffset + (ringFrame + f) * frameBytes);
        for (int k = 0; k < (stereo ? 2 : 1); ++k) {
            const int32_t v = sums[k] > 32767 ? 32767 : sums[k] < -32768 ? -32768 : sums[k];
            if (sixteenBit) {
                (*ring)[at++] = static_cast<uint8_t>(v);
                (*ring)[at++] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
            } else {
                (*ring)[at++] = static_cast<uint8_t>((v >> 8) + 128);
            }
        }
    }
}

// Every output mode; loops, one-shots that end inside a block, rates above the
// output's, signed and unsigned data, a sample that wraps round its segment, loud
// channels that clip, and a ring that wraps round its own segment.
TEST(SoftwareMixer, TheRingHoldsEachChannelsNearestByteFrameByFrame) {
    std::vector<uint8_t> segment(65536);
    uint32_t seed = 777;
    for (uint8_t& b : segment) {
        seed = seed * 1103515245 + 12345;
        b = static_cast<uint8_t>(seed >> 16);
    }
    const Sound sounds[] = {
        {2000, 100, 1100, 11025, 0x80, 64, 0, 0},   {3000, 0, 0, 22050, 0x80, 64, -30, 1000},
        {50, 0, 0, 8000, 0x00, 40, 64, 5000},       {9000, 10, 13, 48000, 0x80, 64, 5, 9000},
        {60000, 0, 0, 96000, 0x00, 64, -64, 60000}, {4000, 0, 4000, 44100, 0x80, 64, 0, 20000},
        {1000, 0, 1000, 11000, 0x80, 0, 0, 30000},  {700, 0, 0, 0, 0x80, 64, 20, 40000},
    };
    constexpr uint16_t RingFrames = 3000;
    for (uint32_t outputRate : {44100u, 22050u, 48000u}) {
        for (bool stereo : {false, true}) {
            for (bool sixteenBit : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << outputRate << (stereo ? " stereo " : " mono ") << (sixteenBit ? 16 : 8));
                const uint16_t ringOffset = 65536 - 5000;  // 3000 frames of up to 4 bytes run round the end
                std::vector<uint8_t> ring(65536, 0x55), wanted(65536, 0x55);
                std::vector<KitChannel> items(sizeof sounds / sizeof sounds[0]);
                std::vector<PlainChannel> plain;
                for (size_t k = 0; k < items.size(); ++k) {
                    const Sound& s = sounds[k];
                    ResamplerClear(&items[k].Sound);
                    ResamplerStart(&items[k].Sound, FarPtr{segment.data(), s.DataOffset}, s.Flip, s.Length, s.LoopStart,
                                   s.LoopEnd, s.Rate, outputRate, 0);
                    items[k].Sound.Volume = s.Volume;
                    items[k].Sound.Panning = s.Panning;
                    plain.push_back({s, segment.data()});
                }
                ChannelTable channels{items.data(), static_cast<uint16_t>(items.size())};
                SoftwareMixer mixer{FarPtr{ring.data(), ringOffset}, RingFrames, stereo, sixteenBit, 0};
                uint64_t mixed = 0;
                for (uint32_t frames : {1u, 700u, 511u, 2000u, 4500u, 3u}) {
                    MixerRun(&mixer, &channels, mixed + frames);
                    for (uint32_t done = 0; done < frames;) {
                        const uint32_t ringFrame = static_cast<uint32_t>((mixed + done) % RingFrames);
                        const uint32_t n = std::min(frames - done, RingFrames - ringFrame);
                        MixFrameByFrame(plain, outputRate, stereo, sixteenBit, &wanted, ringFrame, n, ringOffset);
                        done += n;
                    }
                    mixed += frames;
                    ASSERT_EQ(ring, wanted) << "after " << mixed << " frames";
                }
                for (size_t k = 0; k < items.size(); ++k) {
                    EXPECT_EQ(items[k].Sound.Position, plain[k].Position) << k;
                    EXPECT_EQ(items[k].Sound.Playing, plain[k].Playing) << k;
                }
            }
        }
    }
}

// The mixer spares its clipping only where no sum can leave 16 bits.
TEST(SoftwareMixer, OnlySumsBeyondSixteenBitsClip) {
    std::vector<uint8_t> segment(65536);
    for (const ClippingCase& c : ClippingCases) {
        SCOPED_TRACE(testing::Message() << c.Sounds << " channels of " << int{c.Byte} << " at " << int{c.Volume}
                                        << ", pan " << int{c.Panning});
        std::fill(segment.begin(), segment.end(), c.Byte);
        std::vector<KitChannel> items(c.Sounds);
        for (uint16_t k = 0; k < c.Sounds; ++k) {
            ResamplerClear(&items[k].Sound);
            ResamplerStart(&items[k].Sound, FarPtr{segment.data(), static_cast<uint16_t>(1000 * k)}, 0x00, 700, 0, 700,
                           11025u + 1000u * k, 44100, 0);
            items[k].Sound.Volume = c.Volume;
            items[k].Sound.Panning = c.Panning;
        }
        ChannelTable channels{items.data(), c.Sounds};
        std::vector<uint8_t> ring(4 * 600);
        SoftwareMixer mixer{FarPtr{ring.data(), 0}, 600, true, true, 0};
        MixerRun(&mixer, &channels, 600);
        for (uint32_t f = 0; f < 600; ++f) {
            const uint8_t* frame = ring.data() + 4 * f;
            ASSERT_EQ(static_cast<int16_t>(frame[0] | frame[1] << 8), c.Left) << f;
            ASSERT_EQ(static_cast<int16_t>(frame[2] | frame[3] << 8), c.Right) << f;
        }
    }
}

}  // namespace

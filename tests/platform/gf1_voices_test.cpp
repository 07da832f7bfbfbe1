// The GF1's positions as heard: a host may hear what the chip mixed many pulls ago.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>
#include "cards/gf1_voices.h"
#include "tests/support/clipping_cases.h"

namespace {

// The chip's mix as its definition gives it, one frame and one voice at a time:
// the weight and the next address divided out afresh on every sample.
void MixFrameByFrame(Gf1Voice* voices, uint16_t count, uint32_t outputRate, const uint8_t* memory, int16_t* out,
                     uint32_t frames) {
    for (uint32_t f = 0; f < frames; ++f) {
        int64_t left = 0, right = 0;
        for (uint16_t k = 0; k < count; ++k) {
            Gf1Voice& v = voices[k];
            if (!v.Running) continue;
            const int64_t weight = int64_t{v.Fraction} * 512 / outputRate;
            const int64_t s = static_cast<int8_t>(memory[v.Address]) * (512 - weight) +
                              static_cast<int8_t>(memory[v.Address + 1]) * weight;
            left += s * (v.Volume * (v.Panning > 0 ? 64 - v.Panning : 64)) / (32 * 512);
            right += s * (v.Volume * (v.Panning < 0 ? 64 + v.Panning : 64)) / (32 * 512);
            const uint64_t total = uint64_t{v.Fraction} + v.Rate;
            v.Address += static_cast<uint32_t>(total / outputRate);
            v.Fraction = static_cast<uint32_t>(total % outputRate);
            if (v.Address < v.End) continue;
            if (v.Looping && v.LoopStart < v.End) {
                v.Address = v.LoopStart + (v.Address - v.LoopStart) % (v.End - v.LoopStart);
            } else {
                v.Address = v.End;
                v.Running = false;
            }
        }
        out[2 * f] = static_cast<int16_t>(left > 32767 ? 32767 : left < -32768 ? -32768 : left);
        out[2 * f + 1] = static_cast<int16_t>(right > 32767 ? 32767 : right < -32768 ? -32768 : right);
    }
}

// Loops short and long, one-shots ending inside a pull, a voice moved past its end,
// rates above and below the output's, silent, panned and loud voices that clip.
TEST(Gf1Voices, TheMixIsTheChipsFrameByFrame) {
    std::vector<uint8_t> memory((1 << 20) + 65536);
    uint32_t seed = 12345;
    for (uint8_t& b : memory) {
        seed = seed * 1103515245 + 12345;
        b = static_cast<uint8_t>(seed >> 16);
    }
    const struct {
        uint32_t Address, LoopStart, End, Rate;
        bool Looping;
        uint8_t Volume;
        int8_t Panning;
    } voices[] = {
        {1000, 1000, 1100, 11025, true, 64, 0},
        {5000, 5010, 5013, 22050, true, 64, -20},
        {9000, 0, 9300, 44100, false, 48, 64},
        {20000, 20000, 20500, 65535, true, 64, 7},
        {30000, 0, 30010, 8000, false, 64, -64},
        {40000, 39000, 39500, 33075, true, 64, 0},
        {50000, 50000, 90000, 1, true, 64, 30},
        {60000, 60000, 61000, 0, true, 64, 0},
        {70000, 70000, 71000, 12345, true, 0, 0},
        {80000, 0, 80001, 44101, false, 64, 0},
        {1048000, 1047000, 1048575, 50000, true, 64, -1},
    };
    const uint16_t count = sizeof voices / sizeof voices[0];
    for (uint32_t outputRate : {44100u, 19294u, 32000u}) {
        SCOPED_TRACE(outputRate);
        static Gf1Chip chip;
        Gf1Clear(&chip, 14, outputRate);
        for (uint16_t k = 0; k < count; ++k) {
            Gf1Voice& v = chip.Voices[k];
            v.Address = voices[k].Address;
            v.LoopStart = voices[k].LoopStart;
            v.End = voices[k].End;
            v.Rate = voices[k].Rate;
            v.Looping = voices[k].Looping;
            v.Volume = voices[k].Volume;
            v.Panning = voices[k].Panning;
            Gf1Start(&chip, k);
        }
        chip.Voices[5].Address = 39700;  // moved past its end while it plays
        Gf1Voice expected[GusMaxVoices];
        std::copy(std::begin(chip.Voices), std::end(chip.Voices), expected);
        for (uint32_t frames : {1u, 45u, 1024u, 1500u, 3000u, 7u}) {
            SCOPED_TRACE(frames);
            std::vector<int16_t> mixed(2 * frames), wanted(2 * frames);
            Gf1Mix(&chip, memory.data(), mixed.data(), frames);
            MixFrameByFrame(expected, 14, outputRate, memory.data(), wanted.data(), frames);
            ASSERT_EQ(mixed, wanted);
            for (uint16_t k = 0; k < count; ++k) {
                EXPECT_EQ(chip.Voices[k].Address, expected[k].Address) << k;
                EXPECT_EQ(chip.Voices[k].Fraction, expected[k].Fraction) << k;
                EXPECT_EQ(chip.Voices[k].Running, expected[k].Running) << k;
            }
        }
    }
}

// The mix spares its clipping only where no sum can leave 16 bits.
TEST(Gf1Voices, OnlySumsBeyondSixteenBitsClip) {
    std::vector<uint8_t> memory((1 << 20) + 65536);
    for (const ClippingCase& c : ClippingCases) {
        SCOPED_TRACE(testing::Message() << c.Sounds << " voices of " << int{c.Byte} << " at " << int{c.Volume}
                                        << ", pan " << int{c.Panning});
        std::fill(memory.begin(), memory.end(), c.Byte);
        static Gf1Chip chip;
        Gf1Clear(&chip, 14, 44100);
        for (uint16_t k = 0; k < c.Sounds; ++k) {
            Gf1Voice& v = chip.Voices[k];
            v.Address = v.LoopStart = 1000u * k;
            v.End = v.LoopStart + 700;
            v.Looping = true;
            v.Rate = 11025u + 1000u * k;
            v.Volume = c.Volume;
            v.Panning = c.Panning;
            Gf1Start(&chip, k);
        }
        std::vector<int16_t> mixed(2 * 45);
        Gf1Mix(&chip, memory.data(), mixed.data(), 45);
        for (uint32_t f = 0; f < 45; ++f) {
            ASSERT_EQ(mixed[2 * f], c.Left) << f;
            ASSERT_EQ(mixed[2 * f + 1], c.Right) << f;
        }
    }
}

// The web page's host pulls every 5 ms and queues up to a quarter of a second on its
// context before it is heard: the chip must still tell where a voice was that far back.
TEST(Gf1Voices, APositionFarBehindTheMixIsWhereTheVoiceWasThen) {
    static Gf1Chip chip;
    std::vector<uint8_t> memory(1 << 20, 0);
    Gf1Clear(&chip, 14, 44100);
    Gf1Voice& v = chip.Voices[0];
    v.End = 60000;
    v.Looping = true;
    v.Rate = 11025;  // a quarter of a byte a frame
    Gf1Start(&chip, 0);
    constexpr uint32_t Pull = 220;
    std::vector<int16_t> frames(2 * Pull);
    for (int i = 0; i < 60; ++i) Gf1Mix(&chip, memory.data(), frames.data(), Pull);

    const struct {
        uint64_t Frame;
        uint16_t Position;
    } cases[] = {{60 * Pull, 3300}, {59 * Pull + 4, 3246}, {10 * Pull + 100, 575}, {8 * Pull, 440}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Frame);
        EXPECT_EQ(Gf1AddressAt(&chip, 0, c.Frame), c.Position);
    }
}

}  // namespace

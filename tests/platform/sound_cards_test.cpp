// The cards as a driver meets them: ports, registers and bits, and the sound each then plays.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>
#include "cards/sound_cards.h"
#include "host/audio_output.h"
#include "host/sound_setup.h"
#include "pc/clock.h"
#include "pc/dos_memory.h"
#include "pc/pc_reset.h"
#include "pc/ports.h"

namespace {

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

// A ring at 30000h (conventional memory from the PC's pool), `count` + 1 units: on
// channel 1 at page 03h, or on channel 5, which counts words: word 18000h, page 02h.
struct DmaChannel {
    uint16_t Mask, FlipFlop, Mode, Address, Count, Page;
    uint16_t Offset;
    uint8_t PageValue;
};
constexpr DmaChannel Channel1{0x0A, 0x0C, 0x0B, 0x02, 0x03, 0x83, 0x0000, 0x03};
constexpr DmaChannel Channel5{0xD4, 0xD8, 0xD6, 0xC4, 0xC6, 0x8B, 0x8000, 0x02};
Writes Ring(const DmaChannel& c, uint8_t mode, uint16_t count) {
    return {{c.Mask, 0x05},
            {c.FlipFlop, 0},
            {c.Mode, mode},
            {c.Address, static_cast<uint8_t>(c.Offset)},
            {c.Address, static_cast<uint8_t>(c.Offset >> 8)},
            {c.Count, static_cast<uint8_t>(count)},
            {c.Count, static_cast<uint8_t>(count >> 8)},
            {c.Page, c.PageValue},
            {c.Mask, 0x01}};
}
constexpr uint8_t AutoInit = 0x59, OnePass = 0x49;  // single mode, read from memory

// Mixer 0Eh bit 1 stereo, time constant EAh (22 us a sample), 48h block, 1Ch.
const Writes SoundBlasterProStereo = {{0x224, 0x0E}, {0x225, 0x02}, {0x22C, 0x40}, {0x22C, 0xEA},
                                      {0x22C, 0x48}, {0x22C, 0xFF}, {0x22C, 0x07}, {0x22C, 0x1C}};
// Mixer 81h: DMA 1 and 5; 41h 44100 (AC44h), B6h 16-bit, mode 30h stereo signed.
const Writes SoundBlaster16Stereo = {{0x224, 0x81}, {0x225, 0x22}, {0x22C, 0x41}, {0x22C, 0xAC}, {0x22C, 0x44},
                                     {0x22C, 0xB6}, {0x22C, 0x30}, {0x22C, 0xFF}, {0x22C, 0x03}};

struct Heard {
    uint32_t Rate = 0;
    std::vector<int16_t> Frames;  // stereo
};
Heard Output;

void Tap(const int16_t* frames, uint32_t n, uint32_t rate, Nanoseconds, uint64_t) {
    Output.Rate = rate;
    Output.Frames.insert(Output.Frames.end(), frames, frames + 2 * n);
}

class SoundCardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("ULTRASND");
        unsetenv("BLASTER");
        PcReset(true, 448);
        std::string error;
        ASSERT_TRUE(SoundCardsConfigure(nullptr, nullptr, true, &error)) << error;
        Output = Heard{};
        AudioOutputSetTap(Tap);
    }
    void TearDown() override {
        AudioOutputSetTap(nullptr);
        SoundCardsShutdown();
    }

    static void Write(const Writes& writes) {
        for (auto [port, value] : writes) WritePort(port, value);
    }

    // 10 ms of what the line out takes.
    static void Listen() {
        ClockWaitUntil(ClockNow() + 10000000);
        AudioOutputCatchUp();
    }

    // From a PC fresh from reset: the ring's bytes i * 5, its channel and the card
    // programmed, and 10 ms of what it plays.
    void PlayRing(const Writes& ring, const Writes& program) {
        SetUp();
        for (uint32_t i = 0; i < 4096; ++i) DosSegment(0x3000).Base[i] = static_cast<uint8_t>(i * 5);
        Write(ring);
        Write(program);
        Listen();
    }
};

// Each PCM card programmed through its ports plays the ring its DMA channel reads, at
// the rate, size and channels its registers say. The ring: 4 KB at 30000h (conventional
// memory from the PC's pool), bytes i * 5.
TEST_F(SoundCardsTest, EachPcmCardPlaysItsChannelAsItsRegistersSay) {
    const Writes ring8Bit1 = Ring(Channel1, AutoInit, 0x0FFF);
    const Writes ring8Bit3 = {{0x0A, 0x07}, {0x0C, 0},    {0x0B, 0x5B}, {0x06, 0x00}, {0x06, 0x00},
                              {0x07, 0xFF}, {0x07, 0x0F}, {0x82, 0x03}, {0x0A, 0x03}};
    const Writes ring16Bit5 = Ring(Channel5, AutoInit, 0x07FF);
    const struct {
        const char* Name;
        Writes Ring, Program;
        SoundCard Card;
        uint32_t Rate;
        bool SixteenBit, Stereo;
    } cases[] = {
        // DSP reset, 41h 22050 (5622h), C6h 8-bit mono, block 1000h samples.
        {"Sound Blaster 16, 8-bit",
         ring8Bit1,
         {{0x226, 1},
          {0x226, 0},
          {0x22C, 0x41},
          {0x22C, 0x56},
          {0x22C, 0x22},
          {0x22C, 0xC6},
          {0x22C, 0x00},
          {0x22C, 0xFF},
          {0x22C, 0x0F}},
         SoundCard::SoundBlaster,
         22050,
         false,
         false},
        {"Sound Blaster Pro way", ring8Bit1, SoundBlasterProStereo, SoundCard::SoundBlaster, 22727, false, true},
        {"Sound Blaster 16, 16-bit", ring16Bit5, SoundBlaster16Stereo, SoundCard::SoundBlaster, 44100, true, true},
        // Index 8 with mode change (48h): 0Bh (16.9344 MHz / 384) | 10h stereo | 40h 16-bit;
        // index 9 bit 0 plays.
        {"Windows Sound System",
         ring8Bit3,
         {{0x534, 0x48}, {0x535, 0x5B}, {0x534, 0x09}, {0x535, 0x01}},
         SoundCard::WindowsSoundSystem,
         44100,
         true,
         true},
        // 138Bh 36h, divisor 27 at 1388h; 8389h bit 2 16-bit; B8Ah bit 6 timer; F8Ah C0h
        // stereo DAC with DMA.
        {"Pro Audio Spectrum 16",
         ring16Bit5,
         {{0x138B, 0x36}, {0x1388, 27}, {0x1388, 0}, {0x8389, 0x04}, {0xB8A, 0x40}, {0xF8A, 0xC0}},
         SoundCard::ProAudioSpectrum,
         1193182 / 54,
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PlayRing(c.Ring, c.Program);
        SoundCard card;
        ASSERT_TRUE(SoundCardInUse(&card));
        EXPECT_EQ(card, c.Card);
        EXPECT_EQ(Output.Rate, c.Rate);
        ASSERT_GE(Output.Frames.size(), 200u);
        for (uint32_t f = 0; f < 100; ++f) {
            auto sample = [&](uint32_t k) {
                return c.SixteenBit ? static_cast<int16_t>(static_cast<uint8_t>(2 * k * 5) |
                                                           static_cast<uint8_t>((2 * k + 1) * 5) << 8)
                                    : static_cast<int16_t>((static_cast<uint8_t>(k * 5) - 128) * 256);
            };
            const uint32_t left = c.Stereo ? 2 * f : f;
            EXPECT_EQ(Output.Frames[2 * f], sample(left)) << f;
            EXPECT_EQ(Output.Frames[2 * f + 1], sample(c.Stereo ? left + 1 : left)) << f;
        }
    }
}

// A channel programmed for one pass that ends inside a frame: the frames it gave whole
// play, the one it gave part of and every one after it are silent.
TEST_F(SoundCardsTest, AChannelEndingInsideAFrameFallsSilentThere) {
    const struct {
        const char* Name;
        Writes Ring, Program;
        int16_t First[2];  // the one whole frame
    } cases[] = {
        // 3 words a pass on channel 5, 16-bit stereo: a frame and a half.
        {"16-bit stereo", Ring(Channel5, OnePass, 2), SoundBlaster16Stereo, {0x0500, 0x0F0A}},
        // 3 bytes on channel 1, 8-bit stereo.
        {"8-bit stereo", Ring(Channel1, OnePass, 2), SoundBlasterProStereo, {-128 * 256, (5 - 128) * 256}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PlayRing(c.Ring, c.Program);
        ASSERT_GE(Output.Frames.size(), 200u);
        EXPECT_EQ(Output.Frames[0], c.First[0]);
        EXPECT_EQ(Output.Frames[1], c.First[1]);
        for (size_t i = 2; i < Output.Frames.size(); ++i) ASSERT_EQ(Output.Frames[i], 0) << i;
    }
}

// The GF1 at 240h: voice select 342h, register select 343h, data 344h/345h, sample
// memory 347h. 14 active voices mix at 44100 Hz. A voice started at 0 on 1000 bytes
// plays them; its current address (8Ah/8Bh) reads where it is heard, and its
// frequency control holds the rate in bytes a second exactly (11000, not the 11025
// the chip's 1/512 steps would give).
TEST_F(SoundCardsTest, AGf1VoicePlaysAsItsRegistersSay) {
    auto reg16 = [](uint8_t reg, uint16_t value) {
        return Writes{{0x343, reg}, {0x344, static_cast<uint8_t>(value)}, {0x345, static_cast<uint8_t>(value >> 8)}};
    };
    auto reg8 = [](uint8_t reg, uint8_t value) { return Writes{{0x343, reg}, {0x345, value}}; };
    auto readAddress = [] {
        WritePort(0x343, 0x8A);
        uint32_t high = ReadPort(0x344) | (ReadPort(0x345) & 0x1F) << 8;
        WritePort(0x343, 0x8B);
        return high << 7 | ReadPort(0x345) >> 1;
    };
    const struct {
        uint16_t Rate;
        uint32_t After;  // frames
        uint32_t Address;
    } cases[] = {{44100, 441, 441}, {11000, 44100, 0}, {22050, 1000, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rate);
        SetUp();
        Write(reg8(0x4C, 0x01));
        Write(reg8(0x0E, 13));
        for (uint32_t i = 0; i < 1001; ++i) {
            Write(reg16(0x43, static_cast<uint16_t>(i)));
            Write(reg8(0x44, 0));
            WritePort(0x347, static_cast<uint8_t>(i % 100));
        }
        Write({{0x342, 0}});
        Write(reg16(0x0A, 0));
        Write(reg16(0x0B, 0));
        Write(reg16(0x02, 0));
        Write(reg16(0x03, 0));
        Write(reg16(0x04, 1000 >> 7));           // end at 1000: bits 7-19
        Write(reg16(0x05, (1000 & 0x7F) << 9));  // bits 0-6 in 9-15
        Write(reg16(0x01, c.Rate));
        Write(reg16(0x09, 0x4000));  // full volume
        Write(reg8(0x0C, 64));       // the middle
        Write(reg8(0x00, 0x08));     // loop, run
        ClockWaitUntil(ClockNow() + (static_cast<Nanoseconds>(c.After) * 1000000000 + 44099) / 44100);
        AudioOutputCatchUp();
        EXPECT_EQ(Output.Rate, 44100u);
        EXPECT_EQ(readAddress(), c.Address);
        if (c.Rate != 44100) continue;
        for (uint32_t f = 0; f < 100; ++f) EXPECT_EQ(Output.Frames[2 * f], static_cast<int16_t>(f % 100 * 128)) << f;
    }
}

}  // namespace

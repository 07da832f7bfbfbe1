// A PCM card in real time, read by the host in pieces far longer than its driver mixes ahead.
#include <gtest/gtest.h>

#include <cstdint>
#include "cards/dma_playback.h"
#include "cards/line_out.h"
#include "pc/clock.h"
#include "pc/dos_memory.h"
#include "pc/pc_reset.h"
#include "pc/ports.h"

namespace {

AudioSource Source = nullptr;
uint64_t Given = 0;

void Opened(uint32_t, AudioSource source) { Source = source; }
void Closed() { Source = nullptr; }
void Nothing() {}
uint64_t GivenFrames() { return Given; }

// A host that hears at once what it takes.
constexpr LineOut Host{Opened, Closed, Nothing, GivenFrames, GivenFrames};

constexpr uint32_t Rate = 11025, RingFrames = 4096;
constexpr uint32_t LeadFrames = Rate * 30 / 1000;   // the driver mixes 30 ms ahead
constexpr uint32_t PieceFrames = Rate * 60 / 1000;  // the host takes 60 ms at once

// What the driver writes for frame `f` of the stream: never what it wrote a lap before.
uint8_t Mixed(uint64_t f) { return static_cast<uint8_t>(1 + f % 200); }

// Channel 1 read as a driver reads it: the count, low byte then high.
uint16_t Count() {
    WritePort(0x0C, 0);
    uint8_t low = ReadPort(0x03);
    return static_cast<uint16_t>(low | ReadPort(0x03) << 8);
}

// A driver that fills its ring, then polls every 5 ms and mixes 30 ms ahead of the
// card, and a host that takes 60 ms pieces: every piece holds what the driver had
// mixed, frame for frame, from the second lap of the ring on too.
TEST(RealTimeDmaPlayback, LongPiecesHoldWhatTheDriverMixedAhead) {
    PcReset(false, 448);
    LineOutConnect(&Host);
    uint16_t segment = 0;
    ASSERT_TRUE(DosAllocate(RingFrames / 16, &segment));
    uint8_t* ring = DosSegment(segment).Base;
    const uint32_t linear = static_cast<uint32_t>(segment) * 16;
    ASSERT_EQ(linear / 0x10000, (linear + RingFrames - 1) / 0x10000);
    for (uint32_t f = 0; f < RingFrames; ++f) ring[f] = Mixed(f);
    WritePort(0x0A, 0x05);
    WritePort(0x0C, 0);
    WritePort(0x0B, 0x59);  // single, auto-initialised, read, channel 1
    WritePort(0x02, static_cast<uint8_t>(linear));
    WritePort(0x02, static_cast<uint8_t>(linear >> 8));
    WritePort(0x03, static_cast<uint8_t>(RingFrames - 1));
    WritePort(0x03, static_cast<uint8_t>((RingFrames - 1) >> 8));
    WritePort(0x83, static_cast<uint8_t>(linear >> 16));
    WritePort(0x0A, 0x01);
    DmaPlaybackStart(SoundCard::SoundBlaster, 1, Rate, false, false);
    ASSERT_NE(Source, nullptr);

    int16_t piece[2 * PieceFrames];
    uint64_t taken = 0, written = RingFrames;
    uint16_t lastUnit = 0;
    uint32_t stale = 0;
    for (int poll = 0; poll < 12 * 10; ++poll) {
        // The host's first fill comes at once, then a piece every 60 ms.
        if (poll % 12 == 0) {
            Source(piece, PieceFrames);
            for (uint32_t i = 0; i < PieceFrames; ++i)
                if (piece[2 * i] != static_cast<int16_t>((Mixed(Given + i) - 128) * 256)) ++stale;
            Given += PieceFrames;
        }
        ClockWaitUntil(ClockNow() + 5000000);
        const uint16_t unit = static_cast<uint16_t>(RingFrames - 1 - Count());
        taken += (unit + RingFrames - lastUnit) % RingFrames;
        lastUnit = unit;
        for (; written < taken + LeadFrames; ++written) ring[written % RingFrames] = Mixed(written);
    }
    EXPECT_EQ(stale, 0u) << "frames of " << 10 * PieceFrames;
    DmaPlaybackStopAll();
    LineOutConnect(nullptr);
}

}  // namespace

// The 8237 pair through its ports: a channel programmed as a driver does, read as a card does.
#include <gtest/gtest.h>

#include <vector>
#include "pc/dma_controller.h"
#include "pc/dos_memory.h"
#include "pc/pc_reset.h"
#include "pc/ports.h"

namespace {

class DmaControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PcReset(true, 448);
        ASSERT_TRUE(DosAllocate(0x1000, &Segment));  // 64 KB
        Linear = static_cast<uint32_t>(Segment) * 16;
        FarPtr block = DosSegment(Segment);
        for (uint32_t i = 0; i < 0x10000; ++i) block.Base[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    }

    uint8_t At(uint32_t offset) { return DosSegment(Segment).Base[offset]; }

    uint16_t Count(uint16_t flipFlop, uint16_t countPort) {
        WritePort(flipFlop, 0);
        uint8_t low = ReadPort(countPort);
        return static_cast<uint16_t>(low | ReadPort(countPort) << 8);
    }

    uint16_t Segment = 0;
    uint32_t Linear = 0;
};

// Ports and bits as the 8237's references give them: single mask 0Ah (bit 2 masks),
// mode 0Bh (58h + channel: single, auto-initialised, read), flip-flop 0Ch, channel 1's
// address 02h and count 03h, its page 83h; the second controller at D4h, D6h, D8h,
// channel 5's address C4h and count C6h, its page 8Bh, counting words.
TEST_F(DmaControllerTest, AChannelReadsItsRingRoundAndRoundAndCountsDown) {
    const struct {
        uint8_t Channel;
        uint16_t Mask, Mode, FlipFlop, Address, CountPort, Page;
        uint32_t UnitBytes;
    } cases[] = {{1, 0x0A, 0x0B, 0x0C, 0x02, 0x03, 0x83, 1}, {5, 0xD4, 0xD6, 0xD8, 0xC4, 0xC6, 0x8B, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Channel));
        const uint8_t local = c.Channel & 3;
        const uint32_t ring = Linear + 0x100, units = 6;
        const uint32_t start = c.UnitBytes == 2 ? ring >> 1 & 0xFFFF : ring & 0xFFFF;
        WritePort(c.Mask, static_cast<uint8_t>(0x04 | local));
        WritePort(c.FlipFlop, 0);
        WritePort(c.Mode, static_cast<uint8_t>(0x58 | local));
        WritePort(c.Address, static_cast<uint8_t>(start));
        WritePort(c.Address, static_cast<uint8_t>(start >> 8));
        WritePort(c.CountPort, units - 1);
        WritePort(c.CountPort, 0);
        WritePort(c.Page, static_cast<uint8_t>(ring >> 16));

        uint8_t out[32];
        EXPECT_EQ(DmaRead(c.Channel, out, 1), 0u);  // masked still
        WritePort(c.Mask, local);
        EXPECT_EQ(Count(c.FlipFlop, c.CountPort), units - 1);
        ASSERT_EQ(DmaRead(c.Channel, out, 4), 4u);
        EXPECT_EQ(Count(c.FlipFlop, c.CountPort), units - 5);
        ASSERT_EQ(DmaRead(c.Channel, out + 4 * c.UnitBytes, 4), 4u);  // past the end: from the start again
        EXPECT_EQ(Count(c.FlipFlop, c.CountPort), units - 3);
        const uint32_t order[] = {0, 1, 2, 3, 4, 5, 0, 1};
        for (uint32_t i = 0; i < 8 * c.UnitBytes; ++i)
            EXPECT_EQ(out[i], At(0x100 + order[i / c.UnitBytes] * c.UnitBytes + i % c.UnitBytes)) << i;
    }
}

// A channel not auto-initialised masks itself at the end of its block; one set to
// write memory (mode 44h + channel) gives a card nothing to play.
TEST_F(DmaControllerTest, OnlyAReadChannelGivesAndASingleBlockEnds) {
    const uint32_t ring = Linear + 0x40;
    auto program = [&](uint8_t mode) {
        WritePort(0x0A, 0x07);
        WritePort(0x0C, 0);
        WritePort(0x0B, mode);
        WritePort(0x06, static_cast<uint8_t>(ring));
        WritePort(0x06, static_cast<uint8_t>(ring >> 8));
        WritePort(0x07, 2);
        WritePort(0x07, 0);
        WritePort(0x82, static_cast<uint8_t>(ring >> 16));
        WritePort(0x0A, 0x03);
    };
    uint8_t out[8];
    program(0x48 | 3);  // single, read, no auto-initialisation
    EXPECT_EQ(DmaRead(3, out, 8), 3u);
    EXPECT_EQ(DmaRead(3, out, 8), 0u);
    program(0x44 | 3);  // write memory
    EXPECT_EQ(DmaRead(3, out, 8), 0u);
}

}  // namespace

namespace {

int CatchUps = 0;
void CountCatchUp() { ++CatchUps; }
uint32_t NoneHeld() { return 0; }
constexpr DmaRequester Counting{CountCatchUp, NoneHeld};

// A card catches up before a driver reads the low byte of the count, never between
// the two halves: a count read whole is one moment's, not a low byte from before a
// transfer and a high one from after it.
TEST_F(DmaControllerTest, ACardCatchesUpOnceForACountReadWhole) {
    DmaConnect(1, &Counting);
    CatchUps = 0;
    Count(0x0C, 0x03);
    EXPECT_EQ(CatchUps, 1);
    Count(0x0C, 0x03);
    EXPECT_EQ(CatchUps, 2);
    ReadPort(0x02);  // the address, low byte
    EXPECT_EQ(CatchUps, 3);
    DmaConnect(1, nullptr);
}

}  // namespace

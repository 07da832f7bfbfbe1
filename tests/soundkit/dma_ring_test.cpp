// The ring a DMA device gives its channel lies on one DMA page, wherever DOS put the memory.
#include "kit_fixture.h"
#include "pc/dos_memory.h"
#include "pc/ports.h"

namespace {

// The channel's address wraps inside its 64 KB page: a ring that DOS would place across
// 30000h must be taken from past the line, or the card would play from 20000h on.
TEST_F(KitTest, TheRingStaysOnOneDmaPage) {
    for (uint16_t before : {0x0EFF, 0x0F00, 0x0800}) {
        SCOPED_TRACE(before);
        PowerUp("sb", true);
        uint16_t segment;
        ASSERT_TRUE(DosAllocate(before, &segment));
        ASSERT_EQ(segment, 0x2000);
        SoundDevice* d = KitDevices[Sb];
        uint16_t found;
        ASSERT_EQ(d->DeviceDetect(&found), 0);
        ASSERT_EQ(d->DeviceInit(22050, Output8Bit | OutputMono), 0);
        // Channel 1: address 02h, count 03h, page 83h, flip-flop 0Ch.
        WritePort(0x0C, 0);
        uint32_t address = ReadPort(0x02);
        address |= static_cast<uint32_t>(ReadPort(0x02)) << 8;
        uint32_t count = ReadPort(0x03);
        count |= static_cast<uint32_t>(ReadPort(0x03)) << 8;
        EXPECT_EQ(count, 16383u);
        EXPECT_LE(address + count, 0xFFFFu);
        const uint32_t linear = static_cast<uint32_t>(ReadPort(0x83)) << 16 | address;
        EXPECT_GE(linear, (segment + before) * 16u);
        d->DeviceClose();
        DosFree(segment);
    }
}

}  // namespace

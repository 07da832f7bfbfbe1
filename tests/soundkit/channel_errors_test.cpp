// The kit's refusals on every device: bad channels and handles, instruments, memory run out.
#include "kit_fixture.h"
#include "pc/dos_memory.h"
#include "soundkit/error_codes.h"
#include "soundkit/memory.h"

namespace {

TEST_F(KitTest, BadChannelsAndHandlesGiveTheirCodesOnEveryDevice) {
    for (uint16_t n : {Gus, Pas, Wss, Sb, NoSound}) {
        SoundDevice* d = KitDevices[n];
        SCOPED_TRACE(d->CardTypeNames[0]);
        uint16_t found;
        ASSERT_EQ(d->DeviceDetect(&found), 0);
        ASSERT_EQ(d->DeviceInit(44100, 0), 0);
        uint16_t position = 99;
        // No channels open: every channel is beyond the number open.
        EXPECT_EQ(d->DeviceSetVolume(0, 10), ErrorInvalidChannel);
        ASSERT_EQ(d->DeviceOpenChannels(2), 0);
        uint16_t handle = 0;
        ASSERT_EQ(d->DeviceAddInstrument(Sample(100), 1, 100, 0, 100, 64, 1, 0, &handle), 0);
        EXPECT_EQ(handle, 1);

        EXPECT_EQ(d->DeviceStartSound(0, 11000), ErrorInvalidInstrument);  // none set yet
        EXPECT_EQ(d->DeviceSetInstrument(0, 0), ErrorInvalidInstrument);
        EXPECT_EQ(d->DeviceSetInstrument(0, 2), ErrorInvalidInstrument);
        EXPECT_EQ(d->DeviceSetInstrument(2, 1), ErrorInvalidChannel);
        EXPECT_EQ(d->DeviceStartSound(2, 11000), ErrorInvalidChannel);
        EXPECT_EQ(d->DeviceStopSound(2), ErrorInvalidChannel);
        EXPECT_EQ(d->DeviceSetRate(65535, 11000), ErrorInvalidChannel);
        EXPECT_EQ(d->DeviceSetVolume(2, 10), ErrorInvalidChannel);
        EXPECT_EQ(d->DeviceSetPanning(2, 0), ErrorInvalidChannel);
        EXPECT_EQ(d->DeviceGetPosition(2, &position), ErrorInvalidChannel);
        EXPECT_EQ(d->DeviceSetInstrument(1, 1), 0);
        EXPECT_EQ(d->DeviceStartSound(1, 11000), 0);
        EXPECT_EQ(d->DeviceGetPosition(1, &position), 0);
        EXPECT_EQ(d->DeviceCloseChannels(), 0);
        EXPECT_EQ(d->DeviceStartSound(1, 11000), ErrorInvalidChannel);
        EXPECT_EQ(d->DeviceClose(), 0);
    }
}

TEST_F(KitTest, InstrumentArgumentsAreChecked) {
    SoundDevice* d = KitDevices[Sb];
    uint16_t found;
    d->DeviceDetect(&found);
    ASSERT_EQ(d->DeviceInit(44100, 0), 0);
    FarPtr s = Sample(1000);
    uint16_t h = 77;
    EXPECT_EQ(d->DeviceAddInstrument(s, 2, 1000, 0, 0, 64, 0, 0, &h), ErrorInvalidArguments);  // not 8-bit
    EXPECT_EQ(h, 0);
    EXPECT_EQ(d->DeviceAddInstrument(s, 1, 0, 0, 0, 64, 0, 0, &h), ErrorInvalidArguments);     // empty
    EXPECT_EQ(d->DeviceAddInstrument(s, 1, 1000, 0, 1001, 64, 1, 0, &h), ErrorInvalidArguments);
    EXPECT_EQ(d->DeviceAddInstrument(s, 1, 1000, 500, 500, 64, 1, 0, &h), ErrorInvalidArguments);
    for (uint16_t i = 1; i <= 32; ++i) {
        ASSERT_EQ(d->DeviceAddInstrument(s, 1, 1000, 0, 0, 64, 0, 0, &h), 0);
        EXPECT_EQ(h, i);
    }
    EXPECT_EQ(d->DeviceAddInstrument(s, 1, 1000, 0, 0, 64, 0, 0, &h), ErrorOutOfInstrumentHandles);
}

TEST_F(KitTest, UltraSoundMemoryRunsOut) {
    SoundDevice* d = KitDevices[Gus];
    uint16_t found;
    d->DeviceDetect(&found);
    ASSERT_EQ(d->DeviceInit(44100, 0), 0);
    FarPtr s = Sample(65000);
    uint16_t h;
    for (int i = 0; i < 16; ++i) ASSERT_EQ(d->DeviceAddInstrument(s, 1, 65000, 0, 0, 64, 0, 0, &h), 0);
    EXPECT_EQ(d->DeviceAddInstrument(s, 1, 65000, 0, 0, 64, 0, 0, &h), ErrorOutOfCardMemory);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(d->DeviceAddInstrument(s, 1, 16, 0, 0, 64, 0, 0, &h), 0);  // what is left still serves
    EXPECT_EQ(h, 17);
}

TEST_F(KitTest, KitMemoryComesFromDos) {
    DosMemoryReset(64);
    void* a = nullptr;
    void* b = nullptr;
    ASSERT_EQ(KitAllocate(40000, &a), 0);
    EXPECT_EQ(KitAllocate(40000, &b), ErrorOutOfConventionalMemory);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(KitFree(a), 0);
    EXPECT_EQ(KitFree(a), ErrorInvalidMemoryBlock);  // given back already
    ASSERT_EQ(KitAllocate(40000, &b), 0);
    EXPECT_EQ(static_cast<uint8_t*>(b)[39999], 0);
    EXPECT_EQ(KitAllocate(70000, &a), ErrorOutOfConventionalMemory);
}

TEST_F(KitTest, FullMemoryStopsTheDevicesWithCode2) {
    // The DMA ring of the mixing cards and every device's channel table.
    for (uint16_t n : {Gus, Pas, Wss, Sb, NoSound}) {
        SoundDevice* d = KitDevices[n];
        SCOPED_TRACE(d->CardTypeNames[0]);
        DosMemoryReset(64);
        uint16_t found, segment;
        d->DeviceDetect(&found);
        if (n == Pas || n == Wss || n == Sb) {
            ASSERT_TRUE(DosAllocate(DosLargestFree() - 16, &segment));
            EXPECT_EQ(d->DeviceInit(44100, 0), ErrorOutOfConventionalMemory);
            DosFree(segment);
        }
        ASSERT_EQ(d->DeviceInit(44100, 0), 0);
        ASSERT_TRUE(DosAllocate(DosLargestFree(), &segment));
        EXPECT_EQ(d->DeviceOpenChannels(2), ErrorOutOfConventionalMemory);
        DosFree(segment);
        EXPECT_EQ(d->DeviceOpenChannels(2), 0);
        EXPECT_EQ(d->DeviceClose(), 0);
    }
}

}  // namespace

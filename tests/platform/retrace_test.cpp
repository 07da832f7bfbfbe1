#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/ports.h"
#include "platform/vga.h"

namespace {

class RetraceTest : public ::testing::Test {
protected:
    void SetUp() override { PlatformReset(true, 448); }
};

TEST_F(RetraceTest, FramesFollowTheSeventyHertzClock) {
    // 800 x 449 dots at 25.175 MHz.
    EXPECT_NEAR(1e9 / static_cast<double>(VgaRetraceStart(1) - VgaRetraceStart(0)), 70.086, 0.001);
    for (int64_t n : {0, 1, 2, 699, 70086}) {
        EXPECT_EQ(VgaFramesBegunBy(VgaRetraceStart(n)), n + 1);
        EXPECT_EQ(VgaFramesBegunBy(VgaRetraceStart(n) - 1), n);
    }
}

TEST_F(RetraceTest, ARepeatedPollWaitsForTheBitToChange) {
    ClockWaitUntil(VgaRetraceStart(2) - 5000);
    EXPECT_EQ(ReadPort(0x3DA), 8);  // the bit read last was 0: jumps to the retrace
    EXPECT_EQ(ClockNow(), VgaRetraceStart(2));
    EXPECT_EQ(ReadPort(0x3DA), 0);  // and on to its end
    EXPECT_EQ(ClockNow(), VgaRetraceEnd(2));
    EXPECT_EQ(ReadPort(0x3DA), 8);
    EXPECT_EQ(ClockNow(), VgaRetraceStart(3));
    ClockWaitUntil(VgaRetraceEnd(5) + 10);
    EXPECT_EQ(ReadPort(0x3DA), 0);  // the bit changed since: no wait, it is read as it is now
    EXPECT_EQ(ClockNow(), VgaRetraceEnd(5) + 10);
}

TEST_F(RetraceTest, KeyboardPollsWithoutWaitsStillMoveVirtualTime) {
    for (int i = 0; i < 1000; ++i) ReadPort(0x60);
    EXPECT_GT(ClockNow(), 100 * VgaFrameNs / 10);
}

// Past 2^63 / 1007 ns (106 days) a 64-bit product of the line arithmetic overflows.
TEST(RetraceLateTest, FramesKeepTheirTimingAtAnyClockReading) {
    for (Nanoseconds start : {INT64_MAX / 1007 + 12345, ClockEnd / 2, ClockEnd - 10 * VgaFrameNs}) {
        PlatformReset(true, 448, start);
        int64_t first = VgaFramesBegunBy(start);
        EXPECT_GT(first, 600000000) << start;
        EXPECT_LE(VgaRetraceStart(first - 1), start);
        EXPECT_GT(VgaRetraceStart(first), start);
        // Each frame is 14.268 ms of 800 x 449 dots and the polls walk through it.
        for (int64_t n = first; n < first + 3; ++n) {
            EXPECT_NEAR(static_cast<double>(VgaRetraceStart(n + 1) - VgaRetraceStart(n)), VgaFrameNs, 1.0);
            EXPECT_EQ(VgaFramesBegunBy(VgaRetraceStart(n)), n + 1);
            EXPECT_EQ(VgaFramesBegunBy(VgaRetraceStart(n) - 1), n);
            while (ReadPort(0x3DA) == 0) {
            }
            EXPECT_EQ(ClockNow(), VgaRetraceStart(n));
            while (ReadPort(0x3DA) != 0) {
            }
            EXPECT_EQ(ClockNow(), VgaRetraceEnd(n));
        }
    }
}

TEST(RetraceLateTest, VirtualTimeEndsTheRunAtItsEndWithOneLine) {
    PlatformReset(true, 448, ClockEnd - 3 * VgaFrameNs);
    EXPECT_EXIT(
        for (;;) ReadPort(0x3DA), testing::ExitedWithCode(2),
        "^retrace: virtual time ran out: a headless run lasts 146 years at most\n$");
}

TEST_F(RetraceTest, DacIndexStepsAfterTheThirdWrite) {
    WritePort(0x3C8, 255);
    for (uint8_t v : {1, 2, 3, 4, 5, 70}) WritePort(0x3C9, v);
    EXPECT_EQ(VgaDac()[255].Red, 1);
    EXPECT_EQ(VgaDac()[255].Blue, 3);
    EXPECT_EQ(VgaDac()[0].Red, 4);
    EXPECT_EQ(VgaDac()[0].Blue, 70 & 63);
}

TEST_F(RetraceTest, TheSystemBoardsPortsStayWhenTheCardsAreTakenOff) {
    InstallPortHandler(0x220, 0x10, [](uint16_t) -> uint8_t { return 0x5A; }, nullptr);
    uint8_t cardPort = ReadPort(0x22A);
    RemovePortHandlers();
    EXPECT_EQ(cardPort, 0x5A);
    EXPECT_EQ(ReadPort(0x22A), 0xFF);  // nothing answers there now

    WritePort(0x3C8, 9);
    for (uint8_t v : {11, 22, 33}) WritePort(0x3C9, v);
    EXPECT_EQ(VgaDac()[9].Green, 22);
    ClockWaitUntil(VgaRetraceStart(1) - 5000);
    EXPECT_EQ(ReadPort(0x3DA), 8);
    EXPECT_EQ(ReadPort(0x60), 0);
}

}  // namespace

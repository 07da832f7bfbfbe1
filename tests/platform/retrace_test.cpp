// The retrace at 70 Hz: polls that wait, keyboard poll costs, late clocks, the DAC, the ports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/pc_reset.h"
#include "pc/ports.h"
#include "pc/vga.h"

namespace {

class RetraceTest : public ::testing::Test {
protected:
    void SetUp() override { PcReset(true, 448); }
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

// What the scan-out hook saw: the frame, when, and DAC entry 0's red.
struct ScanOut {
    int64_t Frame;
    Nanoseconds At;
    uint8_t Red;
};
std::vector<ScanOut> ScanOuts;
std::vector<std::string> Hooks;

TEST_F(RetraceTest, AWaitForTheRetraceWakesAsEachFrameIsScannedOut) {
    ScanOuts.clear();
    VgaSetScanOutHook([](int64_t frame) { ScanOuts.push_back({frame, ClockNow(), VgaDac()[0].Red}); });
    for (uint8_t n = 0; n < 4; ++n) {
        // As the system does it: the retrace's start and end, then a palette load.
        while (!(ReadPort(0x3DA) & 8)) {
        }
        while (ReadPort(0x3DA) & 8) {
        }
        WritePort(0x3C8, 0);
        for (uint8_t v : {static_cast<uint8_t>(10 + n), uint8_t{0}, uint8_t{0}}) WritePort(0x3C9, v);
    }
    ReadPort(0x3DA);  // on to retrace 4, past scan-out 4
    ASSERT_EQ(ScanOuts.size(), 5u);
    for (int64_t n = 1; n < 5; ++n) {
        const ScanOut& s = ScanOuts[static_cast<size_t>(n)];
        EXPECT_EQ(s.Frame, n);
        // The first line after retrace n - 1 and the back porch: 35 lines, 1.11 ms.
        EXPECT_EQ(s.At, VgaScanOutStart(n));
        EXPECT_NEAR(s.At - VgaRetraceEnd(n - 1), VgaBackPorchLines * VgaLineNs, VgaBackPorchLines);
        EXPECT_LT(s.At, VgaRetraceStart(n));
        // The load after retrace n - 1 is in frame n.
        EXPECT_EQ(s.Red, 10 + n - 1);
    }
}

TEST_F(RetraceTest, FramesCaughtUpLateRunTheirHooksInTimeOrder) {
    Hooks.clear();
    VgaSetScanOutHook([](int64_t frame) { Hooks.push_back("scan-out " + std::to_string(frame)); });
    VgaSetFrameHook([](int64_t frame) { Hooks.push_back("retrace " + std::to_string(frame)); });
    ClockWaitUntil(VgaRetraceStart(2) + 10);
    ReadPort(0x60);
    EXPECT_EQ(Hooks, (std::vector<std::string>{"scan-out 0", "retrace 0", "scan-out 1", "retrace 1", "scan-out 2",
                                               "retrace 2"}));
    EXPECT_EQ(VgaScanOutsBegunBy(VgaScanOutStart(3) - 1), 3);
    EXPECT_EQ(VgaScanOutsBegunBy(VgaScanOutStart(3)), 4);
}

TEST_F(RetraceTest, KeyboardPollsWithoutWaitsStillMoveVirtualTime) {
    for (int i = 0; i < 1000; ++i) ReadPort(0x60);
    EXPECT_GT(ClockNow(), 100 * VgaFrameNs / 10);
}

// Past 2^63 / 1007 ns (106 days) a 64-bit product of the line arithmetic overflows.
TEST(RetraceLateTest, FramesKeepTheirTimingAtAnyClockReading) {
    for (Nanoseconds start : {INT64_MAX / 1007 + 12345, ClockEnd / 2, ClockEnd - 10 * VgaFrameNs}) {
        PcReset(true, 448, start);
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
    PcReset(true, 448, ClockEnd - 3 * VgaFrameNs);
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

// Two devices that claim the same ports: the one installed first answers there, the
// other at the rest of its own; once the cards are off, a card put back answers at
// all of its ports. A range running past FFFFh ends there.
TEST_F(RetraceTest, ThePortsOfTwoDevicesGoToTheOneInstalledFirst) {
    const PortReader first = [](uint16_t) -> uint8_t { return 0x11; };
    const PortReader second = [](uint16_t) -> uint8_t { return 0x22; };
    InstallPortHandler(0x220, 0x10, first, nullptr);
    InstallPortHandler(0x228, 0x10, second, nullptr);
    InstallPortHandler(0xFFF8, 0x20, second, nullptr);
    const struct {
        uint16_t Port;
        uint8_t Value;
    } cases[] = {{0x21F, 0xFF}, {0x220, 0x11},  {0x22F, 0x11},  {0x230, 0x22}, {0x237, 0x22},
                 {0x238, 0xFF}, {0xFFF7, 0xFF}, {0xFFFF, 0x22}, {0x300, 0xFF}};
    for (const auto& c : cases) EXPECT_EQ(ReadPort(c.Port), c.Value) << std::hex << c.Port;
    RemovePortHandlers();
    InstallPortHandler(0x228, 0x10, second, nullptr);
    EXPECT_EQ(ReadPort(0x22A), 0x22);
    EXPECT_EQ(ReadPort(0x220), 0xFF);
}

}  // namespace

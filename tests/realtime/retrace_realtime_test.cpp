// The scan-out hook in real time: handed over as a wait for the retrace begins.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pc/clock.h"
#include "pc/pc_reset.h"
#include "pc/ports.h"
#include "pc/vga.h"

namespace {

// What a hook saw: which, the frame, when, and DAC entry 0's red.
struct HookCall {
    std::string Kind;
    int64_t Frame;
    Nanoseconds At;
    uint8_t Red;
};
std::vector<HookCall> Calls;

void LoadRed(uint8_t red) {
    WritePort(0x3C8, 0);
    for (uint8_t v : {red, uint8_t{0}, uint8_t{0}}) WritePort(0x3C9, v);
}

// The program can change nothing while it waits, so the frame scanned out next is
// taken at once, as its scan-out would show it, instead of waking again for it.
TEST(RealTimeRetrace, AWaitBegunBeforeTheScanOutHandsTheFrameOverAtOnce) {
    PcReset(false, 448);
    Calls.clear();
    VgaSetScanOutHook([](int64_t frame) { Calls.push_back({"scan-out", frame, ClockNow(), VgaDac()[0].Red}); });
    VgaSetFrameHook([](int64_t frame) { Calls.push_back({"retrace", frame, ClockNow(), VgaDac()[0].Red}); });
    constexpr int Passes = 20;
    // Per retrace: what the pass after it loaded, and when it then began to wait.
    std::map<int64_t, std::pair<uint8_t, Nanoseconds>> passes;
    for (int n = 1; n <= Passes; ++n) {
        while (!(ReadPort(0x3DA) & 8)) {
        }
        while (ReadPort(0x3DA) & 8) {
        }
        LoadRed(static_cast<uint8_t>(n));
        passes[Calls.back().Frame] = {static_cast<uint8_t>(n), ClockNow()};
    }
    ReadPort(0x3DA);
    VgaSetScanOutHook(nullptr);
    VgaSetFrameHook(nullptr);

    // In order, each scan-out after the retrace before it has ended, with what was
    // loaded after it.
    int early = 0, earlyEnough = 0;
    for (size_t i = 1; i < Calls.size(); ++i) {
        const HookCall& c = Calls[i];
        EXPECT_NE(c.Kind, Calls[i - 1].Kind) << "hook " << i;
        EXPECT_EQ(c.Frame, Calls[i - 1].Frame + (c.Kind == "scan-out")) << "hook " << i;
        auto pass = passes.find(c.Frame - 1);
        if (c.Kind != "scan-out" || pass == passes.end()) continue;
        EXPECT_GE(c.At, VgaRetraceEnd(c.Frame - 1)) << "frame " << c.Frame;
        EXPECT_EQ(c.Red, pass->second.first) << "frame " << c.Frame;
        if (pass->second.second + 500000 < VgaScanOutStart(c.Frame)) {
            ++earlyEnough;
            early += c.At < VgaScanOutStart(c.Frame);
        }
    }
    // A host too busy to run on within half a millisecond may miss one now and then.
    ASSERT_GE(earlyEnough, Passes / 2);
    EXPECT_GE(early, earlyEnough * 9 / 10) << "of " << earlyEnough << " waits begun before the scan-out";
}

}  // namespace

// The keyboard controller's data port: the last scan code, and the fixed cost of a poll.
#include "pc/keyboard.h"

#include <atomic>
#include "pc/bios_keyboard.h"
#include "pc/clock.h"
#include "pc/ports.h"
#include "pc/stop_request.h"
#include "pc/vga.h"
#include "pc/vga_internal.h"

namespace {

constexpr uint16_t DataPort = 0x60;
// Without a wait (left Shift held) virtual time still moves, by a fixed cost per
// keyboard poll, so that such a run ends.
constexpr Nanoseconds PollCost = 500000;

std::atomic<uint8_t> LastScanCode{0};

// Reading consumes nothing: the port keeps the last scan code.
uint8_t ReadData(uint16_t) {
    StopIfRequested();
    if (!VgaTakeRetraceWait()) ClockCharge(PollCost);
    VgaCatchUp();
    return LastScanCode.load();
}

}  // namespace

void KeyboardEvent(uint8_t scanCode) {
    LastScanCode.store(scanCode);
    BiosKeyboardInterrupt(scanCode);
}

void KeyboardInstallPort() { InstallPortHandler(DataPort, 1, ReadData, nullptr); }

void KeyboardReset() {
    LastScanCode.store(0);
    BiosKeyboardReset();
}

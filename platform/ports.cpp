#include "platform/ports.h"

#include <vector>
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/stop_signals.h"
#include "platform/vga.h"
#include "platform/vga_internal.h"

namespace {

struct PortRange {
    uint16_t First, Count;
    PortReader Read;
    PortWriter Write;
};
std::vector<PortRange> Handlers;

// Retrace polling: a read that would repeat the bit last returned waits for its
// change, so a polling loop sleeps instead of spinning.
bool LastRetraceBit = false;
bool WaitedSinceKeyboardRead = false;

// Without a wait (left Shift held) virtual time still moves, by a fixed cost per
// keyboard poll, so that such a run ends.
constexpr Nanoseconds KeyboardPollCost = 500000;

uint8_t DacIndex = 0;
int DacComponent = 0;

uint8_t ReadRetraceStatus() {
    Nanoseconds now = ClockNow();
    bool bit = VgaInRetrace(now);
    if (bit == LastRetraceBit) {
        ClockWaitUntil(VgaNextRetraceChange(now));
        bit = !bit;
        WaitedSinceKeyboardRead = true;
    }
    LastRetraceBit = bit;
    return bit ? 0x08 : 0x00;
}

const PortRange* Handler(uint16_t port) {
    for (const PortRange& r : Handlers)
        if (port >= r.First && port - r.First < r.Count) return &r;
    return nullptr;
}

}  // namespace

uint8_t ReadPort(uint16_t port) {
    uint8_t value = 0xFF;  // nothing answers: the bus floats high
    switch (port) {
    case 0x60:
        StopIfRequested();
        if (!WaitedSinceKeyboardRead) ClockCharge(KeyboardPollCost);
        WaitedSinceKeyboardRead = false;
        VgaCatchUp();
        return KeyboardLastScanCode();
    case 0x3DA:
        StopIfRequested();
        value = ReadRetraceStatus();
        VgaCatchUp();
        return value;
    default:
        if (const PortRange* r = Handler(port); r && r->Read) value = r->Read(port);
        return value;
    }
}

void WritePort(uint16_t port, uint8_t value) {
    switch (port) {
    case 0x3C8:
        DacIndex = value;
        DacComponent = 0;
        return;
    case 0x3C9:
        VgaWriteDac(DacIndex, DacComponent, value);
        if (++DacComponent == 3) {
            DacComponent = 0;
            ++DacIndex;
        }
        return;
    default:
        if (const PortRange* r = Handler(port); r && r->Write) r->Write(port, value);
    }
}

void InstallPortHandler(uint16_t first, uint16_t count, PortReader read, PortWriter write) {
    Handlers.push_back({first, count, read, write});
}

void RemovePortHandlers() { Handlers.clear(); }

void PortsReset() {
    LastRetraceBit = false;
    WaitedSinceKeyboardRead = false;
    DacIndex = 0;
    DacComponent = 0;
}

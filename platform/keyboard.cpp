/*
 * Keeps the latest scan code for port 60h reads and passes each event to the BIOS keyboard
 * handler.
 */
#include "platform/keyboard.h"

#include <atomic>
#include "platform/bios_keyboard.h"

namespace {
std::atomic<uint8_t> LastScanCode{0};
}

void KeyboardEvent(uint8_t scanCode) {
    LastScanCode.store(scanCode);
    BiosKeyboardInterrupt(scanCode);
}

uint8_t KeyboardLastScanCode() { return LastScanCode.load(); }

void KeyboardReset() {
    LastScanCode.store(0);
    BiosKeyboardReset();
}

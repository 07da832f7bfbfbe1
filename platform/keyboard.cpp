#include "platform/keyboard.h"

#include <atomic>

namespace {
std::atomic<uint8_t> LastScanCode{0};
}

void KeyboardEvent(uint8_t scanCode) { LastScanCode.store(scanCode); }
uint8_t KeyboardLastScanCode() { return LastScanCode.load(); }

// Key events into the keyboard controller, its data port, and the scan codes the programs use.
#pragma once
#include <cstdint>

// The keyboard controller as the host feeds it: each key event leaves its set-1
// scan code in the port-60h byte (release = press code | 80h) and raises the
// keyboard interrupt, whose BIOS handler puts the key in the BIOS's buffer.
void KeyboardEvent(uint8_t scanCode);
// Puts the data port (60h) on the bus; the bus does this at power-on.
void KeyboardInstallPort();

// Host side: no key down, nothing in the BIOS's buffer (program start, tests).
void KeyboardReset();

constexpr uint8_t ScanEsc = 0x01;
constexpr uint8_t ScanLeftShift = 0x2A;
constexpr uint8_t ScanEnter = 0x1C;
constexpr uint8_t ScanBackspace = 0x0E;
constexpr uint8_t ScanUp = 0x48;
constexpr uint8_t ScanDown = 0x50;
constexpr uint8_t ScanRelease = 0x80;

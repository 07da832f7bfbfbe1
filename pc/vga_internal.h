// What the VGA's ports and BIOS reach of it: retrace state, DAC writes, the mode.
#pragma once
#include <cstdint>
#include "pc/clock.h"

// Between the VGA's state and the ports and BIOS that drive it.
bool VgaInRetrace(Nanoseconds t);
Nanoseconds VgaNextRetraceChange(Nanoseconds t);
void VgaWriteDac(uint8_t index, int component, uint8_t value);
void VgaSetMode(uint8_t mode);
// Puts the DAC (3C8h, 3C9h) and input status register 1 (3DAh) on the bus.
void VgaInstallPorts();
// True when a status read has waited for the retrace bit since the last call.
bool VgaTakeRetraceWait();
// The BIOS sets the CRTC's cursor registers (index and data ports 3D4h and 3D5h).
void VgaWriteCrtc(uint8_t index, uint8_t value);
constexpr uint8_t CrtcCursorStart = 0x0A;
constexpr uint8_t CrtcCursorEnd = 0x0B;
constexpr uint8_t CrtcCursorHigh = 0x0E;
constexpr uint8_t CrtcCursorLow = 0x0F;

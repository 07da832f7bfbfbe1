#pragma once
#include <cstdint>
#include "platform/clock.h"

// Brings the emulated PC up from the RETRACE_ settings: backend (window or
// headless), memory, cards, capture, scripted keys. A bad setting or a missing
// display prints one line on stderr and ends with code 2 before anything starts.
void PlatformStart(int argc, char** argv);
// The same without a monitor or keyboard (tools): memory, cards and WAV file from the
// settings, real time or, headless, virtual time.
void PlatformStartWithoutDisplay();

// Power-on state without a backend: clock (virtual or real), DOS memory of the size
// given, program heap, ports, VGA in text mode, no key down. PlatformStart begins
// with it; tests use it alone, and may start virtual time late (ClockReset).
void PlatformReset(bool virtualTime, uint32_t dosKilobytes, Nanoseconds clockStart = 0);

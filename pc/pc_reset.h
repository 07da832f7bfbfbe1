// The PC's power-on state without a backend, for every run, test and tool.
#pragma once
#include <cstdint>
#include "pc/clock.h"

// Power-on state without a backend: clock (virtual or real), DOS memory of the size
// given, program heap, ports, VGA in text mode, no key down. HostStart begins
// with it; tests and tools use it alone, tests may start virtual time late.
void PcReset(bool virtualTime, uint32_t dosKilobytes, Nanoseconds clockStart = 0);

#pragma once
#include <cstdint>
#include "platform/clock.h"

// Between the VGA's state and the ports and BIOS that drive it.
bool VgaInRetrace(Nanoseconds t);
Nanoseconds VgaNextRetraceChange(Nanoseconds t);
// Waits on the clock until `when`; with a scan-out hook set it wakes on the way at
// each scan-out's start and runs the hooks, so a window presents frames on time.
void VgaWaitUntil(Nanoseconds when);
void VgaWriteDac(uint8_t index, int component, uint8_t value);
void VgaSetMode(uint8_t mode);

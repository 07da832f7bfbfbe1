// The grey palette ramp and the wait for the display's retrace.
#pragma once
#include <cstdint>

// Returns when a vertical retrace ends: the current one if called during it.
void WaitRetrace();
// One grey DAC entry: intensity level div 4 for red, green and blue.
void SetGreyEntry(uint8_t index, uint8_t level);
// The 64-entry grey ramp at base, lifted towards white by brightness (0..255).
void SetGreyRamp(uint8_t base, int16_t brightness);

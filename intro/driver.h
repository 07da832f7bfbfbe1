#pragma once
#include <cstdint>

// Main-loop passes; the first pass sees 0.
extern int16_t FrameCount;
// Lift of the grey ramp (0 plain, 255 white): beats set it, FrameTick decays it.
extern uint8_t Flash;
// The lift last loaded into the palette.
extern uint8_t ShownFlash;

// Once per frame: true on Esc (and nothing else done); otherwise waits for the
// display unless left Shift is down, decays the flash and reloads the ramp if it
// changed.
bool FrameTick();

// Start-up steps up to the main loop, given the number of command-line arguments;
// the main loop; and what follows it.
void StartUp(int argumentCount);
void RunMainLoop();
[[noreturn]] void ShutDown();

// The presentation's frame count and flash, the keys it polls, the frame tick, start-up, loop and end.
#pragma once
#include <cstdint>

// Main-loop passes; the first pass sees 0.
extern int16_t FrameCount;
// Lift of the grey ramp (0 plain, 255 white): beats set it, FrameTick decays it.
extern uint8_t Flash;
// The lift last loaded into the palette.
extern uint8_t ShownFlash;

// The keyboard controller's data port and the press codes the presentation polls.
constexpr uint16_t KeyboardData = 0x60;
constexpr uint8_t EscPressed = 1;
constexpr uint8_t LeftShiftPressed = 42;

// Once per frame: true on Esc (and nothing else done); otherwise waits for the
// display unless left Shift is down, decays the flash, reloads the ramp if it
// changed and gives the sound device its share of the frame.
bool FrameTick();

// A beat's or a cut's flash.
void SetFlash(uint8_t level);

// Start-up steps up to the main loop, and the main loop, which ends on Esc or when
// the closing fade has run its course.
void StartUp();
void RunMainLoop();
// Sound closed, text mode, exit code 0: after the finale, or at once when an
// interlude is ended with Esc.
[[noreturn]] void ShutDown();

// The closing sequence and its synthesised tone.
#pragma once
#include <cstdint>

// The closing sequence after the main loop: the title in the middle of a black
// screen, Figure spinning in circles from the lower left out past the upper right,
// a tone on the effects channel whose pitch follows the figure's height over the
// restarted background. 188 frames, or less on Esc. Reads the keyboard itself: no
// FrameTick, so the flash neither decays nor reloads the palette.
void Finale();

// The finale's tone: one arch of a sine, registered with delta on, so what plays is
// the running sum of these values from 80h.
constexpr uint16_t FinaleWaveLength = 1000;
extern uint8_t FinaleWave[FinaleWaveLength];
extern uint16_t FinaleSample;

// Fills FinaleWave: 128 + nearest(60 sin(i / 300)).
void ComputeFinaleWave();

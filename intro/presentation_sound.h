// The presentation's samples, their channels, and the sound steps the driver runs.
#pragma once
#include <cstdint>

// Handles are 0 while sound never came up.
extern uint16_t LoopSample;       // the background, looped on the background channel
extern uint16_t HitSample;        // the beat, one-shot on the effects channel
extern uint16_t InterludeSample;  // opens an interlude, one-shot on the effects channel

constexpr uint16_t BackgroundChannel = 0;
constexpr uint16_t EffectsChannel = 1;
// The background plays at this volume until the closing fade lowers it.
constexpr uint8_t FullVolume = 64;

// Sound layer up, both channels open and the three stored samples registered, each
// converted in place exactly once. From its start on, every way the program ends
// closes sound first, so the timer interrupt is handed back and the card falls silent.
void SetUpSound();

// The background loop from its first byte at full volume.
void StartBackground();

// The beat's hit on the effects channel.
void PlayHit(uint8_t volume);

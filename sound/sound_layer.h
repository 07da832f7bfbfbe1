// The program's way to the sound kit: bringing it up and down, polling it, ending on its errors.
#pragma once
#include <cstdint>
#include "soundkit/sound_device.h"

// The program's way to the sound kit: brings the kit up in a fixed order, takes it
// down in reverse from whatever state it reached, and turns every kit error into one
// line on the text screen and the end of the program (exit code 0). Error codes are
// the kit's 16-bit codes, read as signed.

// Set at the start of SoundInit, cleared by SoundClose and SoundUninitError; the
// sample and channel operations work only while it is set.
extern bool SoundActive;
// The device the layer drives; nullptr until detection or SoundInit picks one.
extern SoundDevice* SoundCurrentDevice;

void SoundSetDefaults();
void SoundInit();
void SoundOpenChannels(uint16_t channels);
// Safe in any state; a second call does nothing.
void SoundClose();

// Calls the current device's periodic work once (DevicePoll, its flag word and
// result ignored); nothing without a device.
void SoundPoll();
// The frame loop's share of the device's periodic work, once per frame: SoundPoll
// in the UltraSound form, which has no timer; nothing in the full form, whose timer
// interrupt polls the device.
void SoundFramePoll();

[[noreturn]] void SoundError(int16_t code);
// For a failure while closing: no further close step runs.
[[noreturn]] void SoundUninitError(int16_t code);
// A code above 0 goes to SoundError; 0 and negative codes are ignored.
void CheckSound(int16_t code);

// The start-up's call for the setup screen, with the number of command-line
// arguments: the full build runs SoundSetup when there is any (its result does not
// matter); the UltraSound build has no setup screen.
void SoundSetupIfAsked(int argumentCount);

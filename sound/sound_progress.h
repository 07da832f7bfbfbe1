// The progress flags both forms of the layer keep, and the common end of every sound error.
#pragma once
#include <cstdint>

// What the two forms of the layer share: the progress flags both keep, and the
// common end of every sound error.

extern bool SoundDeviceInitialised;
extern bool SoundChannelsOpen;

// A nonzero kit code ends the program: through SoundError while bringing sound up,
// through SoundUninitError while taking it down.
void SoundFailOn(uint16_t code);
void SoundFailClosingOn(uint16_t code);

// Text mode 3, the line and a line end on standard output, exit code 0.
[[noreturn]] void SoundEndWithLine(const char* line);

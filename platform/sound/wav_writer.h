#pragma once
#include <cstdint>

// The sound a run played, as a 16-bit stereo PCM WAV file.
// Opens (creates or truncates) the file; false when it cannot be written.
bool WavOpen(const char* path);
// The first output played fixes the file's rate.
void WavAppend(const int16_t* stereoFrames, uint32_t frames, uint32_t rate);
// Silence for `duration` while no card plays, at the file's rate (`rate` when
// nothing was written yet), so that the file keeps the run's length.
void WavAppendSilence(int64_t durationNs, uint32_t rate);
// Writes the final sizes into the header and closes the file. Safe when not open.
void WavClose();

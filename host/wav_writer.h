// The run's sound as a 16-bit stereo WAV file, whole or not at all.
#pragma once
#include <cstdint>
#include <string>

// The sound a run played, as a 16-bit stereo PCM WAV file, whole or not at all: it
// is written under a temporary name and gets its final name only once complete
// (see WholeFile), so a run killed outright leaves no broken WAV behind.
// Starts the file; false and a one-line reason when it cannot be written.
bool WavOpen(const std::string& path, std::string* error);
// From one thread at a time. The first output played fixes the file's rate. A failed
// write (a full disk) or a file grown to the most a WAV can hold ends the recording
// and is reported through HostFailure.
void WavAppend(const int16_t* stereoFrames, uint32_t frames, uint32_t rate);
// The same without a copy: room for `frames` stereo frames at the file's end, to be
// filled and then kept with WavAppended (nothing else may come between); nullptr
// when no file takes them now, and WavAppend is the way.
int16_t* WavRoom(uint32_t frames, uint32_t rate);
void WavAppended(uint32_t frames);
// Silence for `duration` while no card plays, at the file's rate (`rate` when
// nothing was written yet), so that the file keeps the run's length.
void WavAppendSilence(int64_t durationNs, uint32_t rate);
// Writes the final sizes into the header and gives the file its name (a full one
// is kept; a failed one is removed and reported). Safe when not open.
void WavClose();
// Removes the file unfinished; whatever was at the final name stays.
void WavDiscard();

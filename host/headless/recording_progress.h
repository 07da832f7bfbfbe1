// The progress line of a recording on the terminal; nothing when stderr is not one.
#pragma once
#include <cstdint>
#include <string>

// `total` frames are expected (0: not known).
void ProgressStart(const std::string& name, int64_t total);
// Redraws the line at most five times a second.
void ProgressFrame(int64_t done);
// Takes the line away, so that a message can take its place.
void ProgressClear();
// The last line: what was written, how long it took.
void ProgressEnd(int64_t done);

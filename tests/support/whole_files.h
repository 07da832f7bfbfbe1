// Whether a file a run wrote is whole, by what its own bytes say.
#pragma once
#include <string>

// A 16-bit stereo PCM WAV whose header sizes say what the file holds.
bool WholeWav(const std::string& path);
// A PNG from its signature to its end chunk.
bool WholePng(const std::string& path);

// The kit's error texts by code, for the full build's error lines.
#pragma once
#include <cstdint>

// The text of a kit error code, as the full build reports it.
const char* SoundErrorMessage(int16_t code);

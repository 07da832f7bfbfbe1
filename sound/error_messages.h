#pragma once
#include <cstdint>

// The text of a kit error code, as the full build reports it.
const char* SoundErrorMessage(int16_t code);

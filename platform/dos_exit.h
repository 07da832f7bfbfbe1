#pragma once
#include <cstdint>

// INT 21h function 4Ch. Runs the host clean-up (window, terminal, audio, timer)
// and ends the process with the code given.
[[noreturn]] void DosExit(uint8_t code);

// Host side: clean-up steps, run in reverse order of registration by DosExit.
void AtDosExit(void (*cleanup)());

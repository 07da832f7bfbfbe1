#pragma once
#include <cstdint>

// INT 21h function 4Ch. Runs the host clean-up (window, terminal, audio, timer)
// and ends the process with the code given.
[[noreturn]] void DosExit(uint8_t code);

// Exit procedures, as a language's exit chain keeps them: run by DosExit in reverse
// order of registration, the host's clean-up (registered at start) last.
void AtDosExit(void (*cleanup)());

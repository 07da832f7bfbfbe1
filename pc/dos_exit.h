// DOS's exit and the exit procedures run before it; host failures that turn code 0 into 2.
#pragma once
#include <cstdint>
#include <string>

// INT 21h function 4Ch. Runs the host clean-up (window, terminal, audio, timer)
// and ends the process with the code given.
[[noreturn]] void DosExit(uint8_t code);

// Exit procedures, as a language's exit chain keeps them: run by DosExit in reverse
// order of registration, the host's clean-up (registered at start) last.
void AtDosExit(void (*cleanup)());
// True once DosExit has begun: what would end the run now waits for that exit.
bool DosExitStarted();
// The code DosExit was given, for exit procedures that keep their work only on a
// run that ended as asked (0 when DosExit has not begun).
uint8_t DosExitCode();

// Host side, any thread, also during DosExit: the host could not do its own work (a
// capture or WAV file it cannot complete). Prints "retrace: <line>" on stderr; the
// process then ends with code 2 where it would have ended with 0, at the next port
// access if the program is still running.
void HostFailure(const std::string& line);
bool HostFailed();

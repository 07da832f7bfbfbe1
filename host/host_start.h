// Starting the PC from the host settings, on one of the two backends.
#pragma once

// Brings the emulated PC up from the RETRACE_ settings: backend (window or
// headless), memory, cards, capture, scripted keys. A bad setting or a missing
// display prints one line on stderr and ends with code 2 before anything starts.
// Stop signals are caught from its first step on.
void HostStart(int argc, char** argv);
// The same without a monitor or keyboard (tools): memory, cards and WAV file from the
// settings; real time with the host's speakers or, headless, virtual time.
void HostStartWithoutDisplay();

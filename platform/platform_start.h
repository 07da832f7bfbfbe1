// Starting the PC from the host settings, on one of the two backends.
#pragma once

// Brings the emulated PC up from the RETRACE_ settings: backend (window or
// headless), memory, cards, capture, scripted keys. A bad setting or a missing
// display prints one line on stderr and ends with code 2 before anything starts.
void PlatformStart(int argc, char** argv);

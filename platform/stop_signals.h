#pragma once

// Ctrl+C or a termination request from the host: the next read of the keyboard or
// retrace port ends the program through DosExit, so the window, audio and timer are
// closed as on any exit. Only those two: the program polls them between its sound
// calls, never inside one, so the exit procedures find the kit between operations.
void InstallStopSignals();
void StopIfRequested();

// The signal that asked the program to stop, or 0 (for waits that must end on it).
int StopSignalReceived();

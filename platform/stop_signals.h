#pragma once

// Ctrl+C or a termination request from the host: the next port access ends the
// program through DosExit, so the window, audio and timer are closed as on any exit.
void InstallStopSignals();
void StopIfRequested();

// The signal that asked the program to stop, or 0 (for waits that must end on it).
int StopSignalReceived();

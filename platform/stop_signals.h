// Ending a run from outside: Ctrl+C, a closed terminal, a termination request or a host failure.
#pragma once

// Ending a run from outside the program's own flow: Ctrl+C, a closed terminal or a
// termination request (SIGINT, SIGHUP, SIGTERM), or a host failure (HostFailure).
// The next read of the keyboard or retrace port on the main thread ends the program
// through DosExit, so the window, audio, timer and files are closed as on any exit:
// code 128 + the signal, or 2. Only those reads: the program polls them between its
// sound calls, never inside one, so the exit procedures find the kit between
// operations (a tool that polls neither calls StopIfRequested where it stands
// between operations). Installed first thing at start-up; a signal the process was
// started with blocked is unblocked, one it was started with ignored (nohup, a
// background job) stays ignored. A write past a file size limit or into a closed
// pipe fails, to be reported, instead of ending the process on the spot.
void InstallStopSignals();
void StopIfRequested();

// The signal that asked the program to stop, or 0 (for waits that must end on it).
int StopSignalReceived();

// A stop asked from outside the program's own flow, taken at the main thread's next poll.
#pragma once

// A signal the host caught (Ctrl+C, a closed terminal, a termination request) or a
// host failure (HostFailure) ends the program at the next read of the keyboard or
// retrace port on the main thread, through DosExit, so the window, audio, timer and
// files are closed as on any exit: code 128 + the signal, or 2. Only those reads: the
// program polls them between its sound calls, never inside one, so the exit
// procedures find the kit between operations (a tool that polls neither calls
// StopIfRequested where it stands between operations).

// The thread whose polls may end the program (the one that starts it).
void StopRequestsGoTo();
// From a signal handler: safe there.
void RequestStop(int signal);
void StopIfRequested();
// The signal that asked the program to stop, or 0 (for waits that must end on it).
int StopSignalReceived();

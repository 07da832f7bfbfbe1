// The host's stop signals: Ctrl+C, a closed terminal, a termination request.
#pragma once

// SIGINT, SIGHUP and SIGTERM become the PC's stop request (pc/stop_request.h), taken
// at the main thread's next poll. Installed first thing at start-up, from the main
// thread; a signal the process was started with blocked is unblocked, one it was
// started with ignored (nohup, a background job) stays ignored. A write past a file
// size limit or into a closed pipe fails, to be reported, instead of ending the
// process on the spot.
void InstallStopSignals();

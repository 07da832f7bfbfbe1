// The stop a signal asked for, and the exit it causes at the main thread's next poll.
#include "pc/stop_request.h"

#include <csignal>
#include <thread>
#include "pc/dos_exit.h"

namespace {

volatile std::sig_atomic_t StopSignal = 0;
// Only the program's own thread ends it: a port read on the timer or audio thread
// must not run the clean-up under the main thread's feet.
std::thread::id MainThread;

}  // namespace

void StopRequestsGoTo() { MainThread = std::this_thread::get_id(); }

void RequestStop(int signal) {
    if (!StopSignal) StopSignal = signal;
}

void StopIfRequested() {
    if (DosExitStarted() || std::this_thread::get_id() != MainThread) return;
    if (StopSignal) DosExit(static_cast<uint8_t>(128 + StopSignal));
    if (HostFailed()) DosExit(2);
}

int StopSignalReceived() { return StopSignal; }

// The stop signals caught at start-up, and the exit they cause at the main thread's next poll.
#include "platform/stop_signals.h"

#include <pthread.h>
#include <csignal>
#include <thread>
#include "platform/dos_exit.h"

namespace {

volatile std::sig_atomic_t StopSignal = 0;
// Only the program's own thread ends it: a port read on the timer or audio thread
// must not run the clean-up under the main thread's feet.
std::thread::id MainThread;

void OnStopSignal(int signal) {
    if (!StopSignal) StopSignal = signal;
}

// Caught, and unblocked should the process have been started with it blocked.
void CatchUnlessIgnored(int signal) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace

void InstallStopSignals() {
    MainThread = std::this_thread::get_id();
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) CatchUnlessIgnored(signal);
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

void StopIfRequested() {
    if (DosExitStarted() || std::this_thread::get_id() != MainThread) return;
    if (StopSignal) DosExit(static_cast<uint8_t>(128 + StopSignal));
    if (HostFailed()) DosExit(2);
}

int StopSignalReceived() { return StopSignal; }

// The stop signals caught at start-up and handed to the PC as its stop request.
#include "host/stop_signals.h"

#include <pthread.h>
#include <csignal>
#include <initializer_list>
#include "pc/stop_request.h"

namespace {

void OnStopSignal(int signal) { RequestStop(signal); }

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
    StopRequestsGoTo();
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) CatchUnlessIgnored(signal);
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

#include "platform/stop_signals.h"

#include <csignal>
#include "platform/dos_exit.h"

namespace {

volatile std::sig_atomic_t StopSignal = 0;

void OnStopSignal(int signal) { StopSignal = signal; }

}  // namespace

void InstallStopSignals() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

void StopIfRequested() {
    if (StopSignal) DosExit(static_cast<uint8_t>(128 + StopSignal));
}

int StopSignalReceived() { return StopSignal; }

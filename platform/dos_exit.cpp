#include "platform/dos_exit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
std::vector<void (*)()>& Cleanups() {
    static std::vector<void (*)()> list;
    return list;
}
std::atomic<bool> Failed{false};
std::atomic<bool> Started{false};
}  // namespace

void AtDosExit(void (*cleanup)()) { Cleanups().push_back(cleanup); }

void HostFailure(const std::string& line) {
    std::fprintf(stderr, "retrace: %s\n", line.c_str());
    Failed.store(true);
}

bool HostFailed() { return Failed.load(); }

bool DosExitStarted() { return Started.load(); }

void DosExit(uint8_t code) {
    Started.store(true);
    auto& list = Cleanups();
    while (!list.empty()) {
        void (*cleanup)() = list.back();
        list.pop_back();
        cleanup();
    }
    if (code == 0 && HostFailed()) code = 2;
    std::fflush(nullptr);
    std::_Exit(code);
}

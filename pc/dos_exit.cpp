// The exit chain, host failures, and the process's end with the DOS exit code.
#include "pc/dos_exit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "pc/trace.h"

// Present in sanitizer builds only. LeakSanitizer looks at the heap from exit(),
// which _Exit skips, so the exit asks it to look first.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {
std::vector<void (*)()>& Cleanups() {
    static std::vector<void (*)()> list;
    return list;
}
std::atomic<bool> Failed{false};
std::atomic<bool> Started{false};
std::atomic<uint8_t> Code{0};
}  // namespace

void AtDosExit(void (*cleanup)()) { Cleanups().push_back(cleanup); }

void HostFailure(const std::string& line) {
    std::fprintf(stderr, "retrace: %s\n", line.c_str());
    Failed.store(true);
}

bool HostFailed() { return Failed.load(); }

bool DosExitStarted() { return Started.load(); }

uint8_t DosExitCode() { return Code.load(); }

void DosExit(uint8_t code) {
    Code.store(code);
    Started.store(true);
    Trace("DosExit %d", code);
    auto& list = Cleanups();
    while (!list.empty()) {
        void (*cleanup)() = list.back();
        list.pop_back();
        cleanup();
    }
    TraceFinish();
    if (code == 0 && HostFailed()) code = 2;
    std::fflush(nullptr);
    if (__lsan_do_leak_check) __lsan_do_leak_check();
    std::_Exit(code);
}

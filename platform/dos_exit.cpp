#include "platform/dos_exit.h"

#include <cstdio>
#include <cstdlib>
#include <vector>
#include "platform/trace.h"

namespace {
std::vector<void (*)()>& Cleanups() {
    static std::vector<void (*)()> list;
    return list;
}
}  // namespace

void AtDosExit(void (*cleanup)()) { Cleanups().push_back(cleanup); }

void DosExit(uint8_t code) {
    Trace("DosExit %d", code);
    auto& list = Cleanups();
    while (!list.empty()) {
        void (*cleanup)() = list.back();
        list.pop_back();
        cleanup();
    }
    std::fflush(nullptr);
    std::_Exit(code);
}

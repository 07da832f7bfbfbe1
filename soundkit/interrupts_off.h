// The kit's guard of its state against its own timer handler, as a DOS driver keeps it.
#pragma once
#include "pc/interrupts.h"

// Interrupts off for the scope, and at its end as they were found (PUSHF, CLI ...
// POPF), so guarded operations may call one another.
struct InterruptsOff {
    InterruptsOff() : WereEnabled(DisableInterrupts()) {}
    ~InterruptsOff() {
        if (WereEnabled) EnableInterrupts();
    }
    InterruptsOff(const InterruptsOff&) = delete;
    InterruptsOff& operator=(const InterruptsOff&) = delete;
    bool WereEnabled;
};

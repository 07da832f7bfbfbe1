// IRQ 0 from the 8253's channel 0: the timer vector and the divisor that sets its rate.
#pragma once
#include <cstdint>

// IRQ 0, raised by the 8253 timer channel 0 at 1193182 Hz / divisor (a divisor of 0
// counts as 65536: the standard 18.2 Hz). The handler runs on the clock's periodic
// work: in real time on a host thread of its own, never on the main thread.
using InterruptHandler = void (*)();

constexpr uint32_t TimerInputHz = 1193182;

InterruptHandler GetTimerVector();
void SetTimerVector(InterruptHandler handler);  // nullptr: the BIOS handler
void SetTimerDivisor(uint16_t divisor);

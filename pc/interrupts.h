// The CPU's interrupt flag (CLI, STI) and the turns the machine's other masters take.
#pragma once
#include <atomic>

// CLI: no interrupt is delivered until EnableInterrupts. Returns whether they were
// enabled before (PUSHF), so that a caller can put back what it found. In real time
// it first waits for a handler that another host thread is running to reach its end,
// as a handler on the one CPU would. Inside a handler, interrupts are off already.
bool DisableInterrupts();
// STI. On a one-thread clock an interrupt that came while they were off is delivered now.
void EnableInterrupts();

// Host side: how an interrupt and a DMA transfer get the machine. `service` runs as
// an interrupt handler while interrupts are enabled and nothing else holds the
// machine; on a one-thread clock (ClockRunsOnMainThread) an interrupt raised while
// they are off is kept (one, as the interrupt controller keeps one) until
// EnableInterrupts. With host threads the caller
// waits for its turn, or gives up once `wanted` reads false (the device is being
// stopped: call WakeMachineWaiters after clearing it).
void RaiseInterrupt(void (*service)(), const std::atomic<bool>& wanted);
// A DMA transfer: `transfer` runs between the CPU's critical sections, never while
// another master's interrupts are off or a handler runs; asked for from inside a
// handler or with the caller's own interrupts off (a card catching up as its count is
// read), it runs at once. false when it gave up (`wanted` false).
bool RunDmaTransfer(void (*transfer)(void* context), void* context, const std::atomic<bool>& wanted);
void WakeMachineWaiters();
// Host side: interrupts enabled, nothing pending (program start, tests).
void InterruptsReset();

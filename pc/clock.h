// The one clock of a run in nanoseconds: now, waits, fixed costs and periodic device ticks.
#pragma once
#include <cstdint>

// The one clock of a run, in nanoseconds since the PC started. Real time: the host's
// monotonic clock. Virtual time (headless): advanced only by waits and fixed costs;
// device events then run on the main thread in time order as the clock passes them,
// so the same inputs give the same run.
using Nanoseconds = int64_t;

// Virtual time ends after 2^62 ns (146 years), well inside what the arithmetic on
// it holds: a wait past the end ends the run with one line and code 2.
constexpr Nanoseconds ClockEnd = Nanoseconds{1} << 62;

Nanoseconds ClockNow();
bool ClockIsVirtual();
// Periodic work runs on the main thread, in time order, inside the program's waits:
// in virtual time, and in real time on a host with one thread (below).
bool ClockRunsOnMainThread();

// Sleeps until the clock reads `when` (real time), or runs the events due up to
// `when` and jumps there (virtual time). Never earlier than `when`.
void ClockWaitUntil(Nanoseconds when);

// Virtual time only: moves the clock on by `cost`, running due events. In real time
// the work itself takes the time; on the main thread (below) the events due by now
// run, so that a program that never waits still gets its device work.
void ClockCharge(Nanoseconds cost);

// Periodic device work on the clock: `tick` runs every `period`, the first time one
// period from now. Virtual time: on the main thread while the clock advances. Real
// time: on a host thread of its own. Returns an id for the other two calls.
using ClockTick = void (*)(Nanoseconds when);
int ClockAddPeriodic(Nanoseconds period, ClockTick tick);
void ClockSetPeriod(int id, Nanoseconds period);
// Stops it; in real time this waits until a running tick has returned.
void ClockRemovePeriodic(int id);
// When periodic work runs on the main thread: the moment the next tick is due (while
// a tick runs, its own: its work is not done yet), -1 when none is on the clock
// (nothing would wake a wait but the wait itself).
Nanoseconds ClockNextDue();

// Host side: starts the clock in the mode given (program start, tests), at 0, or
// virtual time at `start` (tests: a PC that has been on for long).
void ClockReset(bool isVirtual, Nanoseconds start = 0);

// Host side, real time on a host with one thread (the browser): periodic work runs
// on the main thread as the clock passes it, in time order as in virtual time, and
// waits go through `sleep`, which gives the host the time to run meanwhile.
using ClockSleep = void (*)(Nanoseconds duration);
void ClockRunOnMainThread(ClockSleep sleep);

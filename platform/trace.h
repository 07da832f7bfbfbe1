// The event trace (RETRACE_TRACE) that the system and the PC write to.
#pragma once
#include <string>

// One line per event, for tests and for people who study a run. The system and the
// PC call Trace at each event, from any thread; while no trace is open it returns at
// once. Lines are cut at 254 characters.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Host side: "-" writes to stderr, any other path to that file (made or emptied).
// False when the file cannot be written. The trace is flushed at DOS exit.
bool TraceOpen(const std::string& path);
// Host side, at DOS exit: writes out what is buffered; a trace that could not be
// written whole is reported through HostFailure (as is a failed write during the run).
void TraceFinish();
// Host side, tests: no trace from here on.
void TraceClose();

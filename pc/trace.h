// The event trace that the system and the PC write to; where its lines go is the host's.
#pragma once
#include <cstddef>

// One line per event, for tests and for people who study a run. The system and the
// PC call Trace at each event, from any thread; while no sink is connected it returns
// at once. Lines are cut at 254 characters.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where the lines go, as the host connects it: Write takes one whole line with its
// newline (from any thread), Finish writes out what is buffered at DOS exit.
struct TraceSink {
    void (*Write)(const char* line, size_t length);
    void (*Finish)();
};
// Host side: nullptr disconnects.
void TraceConnect(const TraceSink* sink);
// At DOS exit, after the exit procedures.
void TraceFinish();

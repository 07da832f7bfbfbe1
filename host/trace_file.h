// The trace's lines (RETRACE_TRACE) written to a file or stderr.
#pragma once
#include <string>

// "-" writes to stderr, any other path to that file (made or emptied), and connects
// the PC's trace to it. False when the file cannot be written. A trace that could not
// be written whole is reported through HostFailure (as is a failed write during the
// run), at the latest when DOS exit finishes the trace. The reason, naming the file,
// goes to `error` when given.
bool TraceOpen(const std::string& path, std::string* error = nullptr);
// Tests: no trace from here on.
void TraceClose();

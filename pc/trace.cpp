// The event trace: its lines formatted and handed to the host's sink.
#include "pc/trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
std::atomic<const TraceSink*> Sink{nullptr};
}  // namespace

void Trace(const char* format, ...) {
    const TraceSink* sink = Sink.load();
    if (sink == nullptr) return;
    char line[256];
    std::va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length < 0) return;
    size_t n = static_cast<size_t>(length) < sizeof line - 1 ? static_cast<size_t>(length) : sizeof line - 2;
    line[n] = '\n';
    sink->Write(line, n + 1);
}

void TraceConnect(const TraceSink* sink) { Sink.store(sink); }

void TraceFinish() {
    if (const TraceSink* sink = Sink.load()) sink->Finish();
}

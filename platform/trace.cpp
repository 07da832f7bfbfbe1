// The event trace: where its lines go and how they are written.
#include "platform/trace.h"

#include <cstdarg>
#include <cstdio>

namespace {
std::FILE* Output = nullptr;
}  // namespace

void Trace(const char* format, ...) {
    if (Output == nullptr) return;
    char line[256];
    std::va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length < 0) return;
    size_t n = static_cast<size_t>(length) < sizeof line - 1 ? static_cast<size_t>(length) : sizeof line - 2;
    line[n] = '\n';
    // One write a line: the host's audio thread traces too, and stdio keeps each
    // write whole.
    std::fwrite(line, 1, n + 1, Output);
}

bool TraceOpen(const std::string& path) {
    TraceClose();
    Output = path == "-" ? stderr : std::fopen(path.c_str(), "w");
    return Output != nullptr;
}

void TraceClose() {
    if (Output != nullptr && Output != stderr) std::fclose(Output);
    Output = nullptr;
}

// The event trace: where its lines go and how they are written.
#include "platform/trace.h"

#include <cstdarg>
#include <cstdio>

namespace {
std::FILE* Output = nullptr;
}  // namespace

void Trace(const char* format, ...) {
    if (Output == nullptr) return;
    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(Output, format, arguments);
    va_end(arguments);
    std::fputc('\n', Output);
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

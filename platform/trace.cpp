// The event trace: where its lines go and how they are written.
#include "platform/trace.h"

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cstdarg>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "platform/dos_exit.h"
#include "platform/shown_value.h"

namespace {

std::FILE* Output = nullptr;
std::string Path;
std::atomic<bool> Failed{false};

// A full disk: said once, and the trace stops there.
void Fail() {
    if (!Failed.exchange(true)) HostFailure("RETRACE_TRACE: cannot write " + ShownValue(Path) + ": " + std::strerror(errno));
}

// Made or emptied; a FIFO that nobody reads fails at once (ENXIO) instead of
// waiting for a reader.
std::FILE* OpenWithoutWaiting(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "w");
    if (!file) close(fd);
    return file;
}

}  // namespace

void Trace(const char* format, ...) {
    if (Output == nullptr || Failed.load()) return;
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
    if (std::fwrite(line, 1, n + 1, Output) != n + 1) Fail();
}

bool TraceOpen(const std::string& path) {
    TraceClose();
    Path = path;
    Failed = false;
    Output = path == "-" ? stderr : OpenWithoutWaiting(path);
    return Output != nullptr;
}

void TraceFinish() {
    if (Output != nullptr && !Failed.load() && (std::fflush(Output) != 0 || std::ferror(Output))) Fail();
}

void TraceClose() {
    if (Output != nullptr && Output != stderr) std::fclose(Output);
    Output = nullptr;
}

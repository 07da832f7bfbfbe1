// The trace file: where the PC's trace lines go, one write a line, a failed write said once.
#include "host/trace_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "host/shown_value.h"
#include "pc/dos_exit.h"
#include "pc/trace.h"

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

// One write a line: the host's audio thread traces too, and stdio keeps each write whole.
void Write(const char* line, size_t length) {
    if (Output == nullptr || Failed.load()) return;
    if (std::fwrite(line, 1, length, Output) != length) Fail();
}

void Finish() {
    if (Output != nullptr && !Failed.load() && (std::fflush(Output) != 0 || std::ferror(Output))) Fail();
}

constexpr TraceSink FileSink{Write, Finish};

}  // namespace

bool TraceOpen(const std::string& path, std::string* error) {
    TraceClose();
    Path = path;
    Failed = false;
    Output = path == "-" ? stderr : OpenWithoutWaiting(path);
    if (Output != nullptr) TraceConnect(&FileSink);
    else if (error)
        *error = "cannot write " + ShownValue(path) + ": " +
                 (errno == ENXIO ? "a FIFO that nobody reads" : std::string(std::strerror(errno)));
    return Output != nullptr;
}

void TraceClose() {
    TraceConnect(nullptr);
    if (Output != nullptr && Output != stderr) std::fclose(Output);
    Output = nullptr;
}

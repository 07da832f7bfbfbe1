// The program's 64000-byte heap, handed out in 16-byte steps and never given back.
#include "pc/program_heap.h"

#include <cstdint>
#include "pc/dos_exit.h"
#include "pc/dos_output.h"

namespace {
constexpr size_t HeapSize = 64000;
alignas(16) uint8_t Heap[HeapSize];
size_t HeapUsed = 0;
}  // namespace

void* HeapAllocate(size_t bytes) {
    size_t rounded = (bytes + 15) & ~static_cast<size_t>(15);
    if (rounded > HeapSize - HeapUsed) {
        DosWriteString("Runtime error 203: heap overflow\n");
        DosExit(203);
    }
    void* p = Heap + HeapUsed;
    HeapUsed += rounded;
    return p;
}

void HeapReset() { HeapUsed = 0; }

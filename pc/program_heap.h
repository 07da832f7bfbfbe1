// The program's own heap for records, and its heap-overflow run-time error.
#pragma once
#include <cstddef>

// The program's own 64000-byte heap, for records. Never given back before exit;
// running out stops the program with the language's heap-overflow run-time error.
void* HeapAllocate(size_t bytes);

// Host side: empties the heap (program start, tests).
void HeapReset();

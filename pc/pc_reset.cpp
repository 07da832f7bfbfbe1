// The PC at power-on, before any backend is attached.
#include "pc/pc_reset.h"

#include "pc/clock.h"
#include "pc/dos_input.h"
#include "pc/dos_memory.h"
#include "pc/interrupts.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/program_heap.h"
#include "pc/vga.h"

void PcReset(bool virtualTime, uint32_t dosKilobytes, Nanoseconds clockStart) {
    ClockReset(virtualTime, clockStart);
    InterruptsReset();
    DosMemoryReset(dosKilobytes);
    HeapReset();
    PortsReset();
    VgaReset();
    KeyboardReset();
    DosInputReset();
}

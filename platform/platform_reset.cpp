// The PC at power-on, before any backend is attached.
#include "platform/host.h"

#include "platform/clock.h"
#include "platform/dos_input.h"
#include "platform/dos_memory.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/ports.h"
#include "platform/program_heap.h"
#include "platform/vga.h"

void PlatformReset(bool virtualTime, uint32_t dosKilobytes, Nanoseconds clockStart) {
    ClockReset(virtualTime, clockStart);
    InterruptsReset();
    DosMemoryReset(dosKilobytes);
    HeapReset();
    // Clears the DAC index and the retrace flags but keeps the installed port handlers, so this
    // call does not take the sound cards off their ports.
    PortsReset();
    VgaReset();
    KeyboardReset();
    DosInputReset();
}

// The PC's I/O ports: reads and writes, and the devices that answer at them.
#pragma once
#include <cstdint>

// The PC's I/O ports. 60h: last keyboard scan code (reading consumes nothing).
// 3DAh: input status register 1, bit 3 = vertical retrace; a repeated read that
// would return the same bit waits (sleeps, or jumps virtual time) until it changes,
// so a polling loop never burns a host core. 3C8h/3C9h: DAC write index and data.
// 3D4h/3D5h: CRTC index and data (cursor start, end and location among them).
uint8_t ReadPort(uint16_t port);
void WritePort(uint16_t port, uint8_t value);

// Devices of the emulated PC answer at their own ports: the system board's (keyboard
// controller, VGA) from power-on, the sound cards once the host installs them.
using PortReader = uint8_t (*)(uint16_t port);
using PortWriter = void (*)(uint16_t port, uint8_t value);
void InstallPortHandler(uint16_t first, uint16_t count, PortReader read, PortWriter write);
// Takes the cards off the bus; the system board's devices stay.
void RemovePortHandlers();

// Host side: power-on state of the bus, the system board's devices alone (program
// start, tests).
void PortsReset();

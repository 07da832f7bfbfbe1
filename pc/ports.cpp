// The I/O bus: port ranges and their handlers, the system board's devices first.
#include "pc/ports.h"

#include <cstddef>
#include <vector>
#include "pc/dma_controller.h"
#include "pc/keyboard.h"
#include "pc/vga_internal.h"

namespace {

struct PortRange {
    uint16_t First, Count;
    PortReader Read;
    PortWriter Write;
};
std::vector<PortRange> Handlers;
// The first handlers are the system board's own devices; the cards come after them.
std::size_t BoardHandlers = 0;
// Who answers at each port, looked up once a port rather than searched for on every
// access: the first installed at a port keeps it, reads and writes alike, and its
// operations sit in the port's entries (nullptr for nobody).
bool Claimed[0x10000];
PortReader Readers[0x10000];
PortWriter Writers[0x10000];

void Claim(std::size_t index) {
    const PortRange& r = Handlers[index];
    for (uint32_t port = r.First; port < uint32_t{r.First} + r.Count && port < 0x10000; ++port)
        if (!Claimed[port]) {
            Claimed[port] = true;
            Readers[port] = r.Read;
            Writers[port] = r.Write;
        }
}

// Every port claimed lies in some handler's range: clearing those clears them all,
// and leaves the rest of the tables untouched.
void UnclaimAll() {
    for (const PortRange& r : Handlers)
        for (uint32_t port = r.First; port < uint32_t{r.First} + r.Count && port < 0x10000; ++port) {
            Claimed[port] = false;
            Readers[port] = nullptr;
            Writers[port] = nullptr;
        }
}

}  // namespace

uint8_t ReadPort(uint16_t port) {
    const PortReader read = Readers[port];
    return read ? read(port) : 0xFF;  // nothing answers: the bus floats high
}

void WritePort(uint16_t port, uint8_t value) {
    if (const PortWriter write = Writers[port]) write(port, value);
}

void InstallPortHandler(uint16_t first, uint16_t count, PortReader read, PortWriter write) {
    Handlers.push_back({first, count, read, write});
    Claim(Handlers.size() - 1);
}

void RemovePortHandlers() {
    UnclaimAll();
    Handlers.resize(BoardHandlers);
    for (std::size_t i = 0; i < Handlers.size(); ++i) Claim(i);
}

void PortsReset() {
    UnclaimAll();
    Handlers.clear();
    KeyboardInstallPort();
    VgaInstallPorts();
    DmaControllerInstall();
    BoardHandlers = Handlers.size();
}

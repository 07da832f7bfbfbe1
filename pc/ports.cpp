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

const PortRange* Handler(uint16_t port) {
    for (const PortRange& r : Handlers)
        if (port >= r.First && port - r.First < r.Count) return &r;
    return nullptr;
}

}  // namespace

uint8_t ReadPort(uint16_t port) {
    const PortRange* r = Handler(port);
    return r && r->Read ? r->Read(port) : 0xFF;  // nothing answers: the bus floats high
}

void WritePort(uint16_t port, uint8_t value) {
    if (const PortRange* r = Handler(port); r && r->Write) r->Write(port, value);
}

void InstallPortHandler(uint16_t first, uint16_t count, PortReader read, PortWriter write) {
    Handlers.push_back({first, count, read, write});
}

void RemovePortHandlers() { Handlers.resize(BoardHandlers); }

void PortsReset() {
    Handlers.clear();
    KeyboardInstallPort();
    VgaInstallPorts();
    DmaControllerInstall();
    BoardHandlers = Handlers.size();
}

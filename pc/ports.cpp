// The I/O bus: port ranges and their handlers, the system board's devices first.
#include "pc/ports.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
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
// access: 1 + the index in Handlers, 0 for nobody. The first installed at a port keeps it.
uint16_t Answering[0x10000];

void Claim(std::size_t index) {
    const PortRange& r = Handlers[index];
    for (uint32_t port = r.First; port < uint32_t{r.First} + r.Count && port < 0x10000; ++port)
        if (Answering[port] == 0) Answering[port] = static_cast<uint16_t>(index + 1);
}

const PortRange* Handler(uint16_t port) { return Answering[port] ? &Handlers[Answering[port] - 1] : nullptr; }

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
    Claim(Handlers.size() - 1);
}

void RemovePortHandlers() {
    Handlers.resize(BoardHandlers);
    std::fill(std::begin(Answering), std::end(Answering), uint16_t{0});
    for (std::size_t i = 0; i < Handlers.size(); ++i) Claim(i);
}

void PortsReset() {
    Handlers.clear();
    std::fill(std::begin(Answering), std::end(Answering), uint16_t{0});
    KeyboardInstallPort();
    VgaInstallPorts();
    DmaControllerInstall();
    BoardHandlers = Handlers.size();
}

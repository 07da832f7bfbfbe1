// The 8237 pair: mask, mode, flip-flop, address, count and page per channel, and transfers from memory.
#include "pc/dma_controller.h"

#include <cstring>
#include "pc/dos_memory.h"
#include "pc/ports.h"

namespace {

constexpr uint8_t Channels = 8;
constexpr uint8_t ModeTransferBits = 0x0C, ModeRead = 0x08;  // bits 2-3: 10b reads memory
constexpr uint8_t ModeAutoInit = 0x10;
constexpr uint8_t MaskSet = 0x04;  // single mask: bit 2 masks, bits 0-1 the channel

struct DmaChannel {
    uint16_t BaseAddress, BaseCount;
    uint16_t Address, Count;
    uint8_t Page;
    uint8_t Mode;
    bool Masked;
    const DmaRequester* Requester;
};

DmaChannel State[Channels];
bool FlipFlop[2];  // per controller: the next byte of an address or count is the high one

// Page registers at 81h-8Fh by channel (4 has none: it cascades the first controller).
constexpr uint8_t PagePorts[Channels] = {0x87, 0x83, 0x81, 0x82, 0x8F, 0x8B, 0x89, 0x8A};

uint8_t ByteOf(uint16_t value, uint8_t controller) {
    bool high = FlipFlop[controller];
    FlipFlop[controller] = !high;
    return static_cast<uint8_t>(high ? value >> 8 : value);
}

void SetByte(uint16_t* value, uint8_t byte, uint8_t controller) {
    bool high = FlipFlop[controller];
    FlipFlop[controller] = !high;
    *value =
        high ? static_cast<uint16_t>((*value & 0x00FF) | byte << 8) : static_cast<uint16_t>((*value & 0xFF00) | byte);
}

// The channel and register of an address or count port: false for the others.
bool AddressOrCount(uint16_t port, uint8_t* channel, bool* count) {
    if (port < 0x08) {
        *channel = static_cast<uint8_t>(port >> 1);
        *count = (port & 1) != 0;
        return true;
    }
    if (port >= 0xC0 && port < 0xD0 && (port & 1) == 0) {
        *channel = static_cast<uint8_t>(4 + ((port - 0xC0) >> 2));
        *count = (port & 2) != 0;
        return true;
    }
    return false;
}

void CatchUp(uint8_t channel) {
    if (const DmaRequester* r = State[channel].Requester) r->CatchUp();
}

uint8_t ReadController(uint16_t port) {
    uint8_t channel;
    bool count;
    if (!AddressOrCount(port, &channel, &count)) return 0xFF;
    // The card moves on before a driver reads the low byte, never between the two
    // halves it reads in a row: a count read whole is one moment's.
    if (!FlipFlop[channel >= 4 ? 1 : 0]) CatchUp(channel);
    const DmaChannel& c = State[channel];
    return ByteOf(count ? c.Count : c.Address, channel >= 4);
}

void WriteController(uint16_t port, uint8_t value) {
    uint8_t channel;
    bool count;
    if (AddressOrCount(port, &channel, &count)) {
        DmaChannel& c = State[channel];
        uint16_t* base = count ? &c.BaseCount : &c.BaseAddress;
        SetByte(base, value, channel >= 4);
        (count ? c.Count : c.Address) = *base;
        return;
    }
    const uint8_t controller = port >= 0xC0 ? 1 : 0;
    const uint8_t first = static_cast<uint8_t>(controller * 4);
    // The second controller's command registers sit at even ports, twice as far apart.
    if (controller && (port & 1)) return;
    const uint16_t reg = controller ? static_cast<uint16_t>((port - 0xC0) >> 1) : port;
    const uint8_t chosen = static_cast<uint8_t>(first + (value & 3));
    switch (reg) {
    case 0x0A:
        State[chosen].Masked = (value & MaskSet) != 0;
        break;
    case 0x0B:
        State[chosen].Mode = value;
        break;
    case 0x0C:
        FlipFlop[controller] = false;
        break;
    case 0x0D:  // master clear
        FlipFlop[controller] = false;
        for (uint8_t k = first; k < first + 4; ++k) State[k].Masked = true;
        break;
    case 0x0E:
        for (uint8_t k = first; k < first + 4; ++k) State[k].Masked = false;
        break;
    case 0x0F:
        for (uint8_t k = first; k < first + 4; ++k) State[k].Masked = (value >> (k - first) & 1) != 0;
        break;
    default:
        break;
    }
}

uint8_t ReadPage(uint16_t port) {
    for (uint8_t k = 0; k < Channels; ++k)
        if (PagePorts[k] == port) return State[k].Page;
    return 0xFF;
}

void WritePage(uint16_t port, uint8_t value) {
    for (uint8_t k = 0; k < Channels; ++k)
        if (PagePorts[k] == port) State[k].Page = value;
}

// What a read gives where no memory is: the bus floats high.
constexpr uint8_t Floating = 0xFF;

}  // namespace

void DmaConnect(uint8_t channel, const DmaRequester* requester) {
    if (channel < Channels) State[channel].Requester = requester;
}

uint32_t DmaRead(uint8_t channel, uint8_t* out, uint32_t units) {
    if (channel >= Channels || channel == 4) return 0;
    DmaChannel& c = State[channel];
    const bool words = channel >= 4;
    const uint32_t unitBytes = words ? 2 : 1;
    uint32_t moved = 0;
    while (moved < units && !c.Masked && (c.Mode & ModeTransferBits) == ModeRead) {
        // A stretch that neither ends the block nor wraps the address moves in one go.
        uint32_t span = units - moved;
        if (span > uint32_t{c.Count} + 1) span = uint32_t{c.Count} + 1;
        if (span > 0x10000u - c.Address) span = 0x10000u - c.Address;
        const uint32_t linear = words
                                    ? static_cast<uint32_t>(c.Page & 0xFE) << 16 | static_cast<uint32_t>(c.Address) << 1
                                    : static_cast<uint32_t>(c.Page) << 16 | c.Address;
        if (const uint8_t* from = DosMemorySpan(linear, span * unitBytes)) {
            std::memcpy(out, from, span * unitBytes);
        } else {
            for (uint32_t i = 0; i < span * unitBytes; ++i) {
                const uint8_t* at = DosMemoryAt(linear + i);
                out[i] = at ? *at : Floating;
            }
        }
        out += span * unitBytes;
        moved += span;
        c.Address = static_cast<uint16_t>(c.Address + span);
        if (span <= c.Count) {
            c.Count = static_cast<uint16_t>(c.Count - span);
            continue;
        }
        // The end of the block: auto-initialisation starts it again, else the channel stops.
        if (c.Mode & ModeAutoInit) {
            c.Address = c.BaseAddress;
            c.Count = c.BaseCount;
        } else {
            c.Count = 0xFFFF;
            c.Masked = true;
        }
    }
    return moved;
}

uint32_t DmaUnheardUnits(uint8_t channel) {
    if (channel >= Channels) return 0;
    CatchUp(channel);
    const DmaRequester* r = State[channel].Requester;
    return r ? r->HeldUnits() : 0;
}

void DmaControllerInstall() {
    for (DmaChannel& c : State) c = DmaChannel{0, 0, 0, 0, 0, 0, true, nullptr};
    FlipFlop[0] = FlipFlop[1] = false;
    InstallPortHandler(0x00, 0x10, ReadController, WriteController);
    InstallPortHandler(0xC0, 0x20, ReadController, WriteController);
    InstallPortHandler(0x81, 0x0F, ReadPage, WritePage);
}

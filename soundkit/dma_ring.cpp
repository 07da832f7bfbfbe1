// The 8237 programmed for a ring: mask, flip-flop, mode, address, count, page; the count read back.
#include "soundkit/dma_ring.h"

#include "pc/dma_controller.h"
#include "pc/ports.h"

namespace {

// The channel's ports on its controller: the first (0-3) at 00h-0Fh, the second
// (4-7) at C0h-DFh, its command registers twice as far apart.
struct ChannelPorts {
    uint16_t Address, Count, Page, Mask, Mode, FlipFlop;
};

ChannelPorts PortsOf(uint8_t channel) {
    constexpr uint16_t Pages[8] = {0x87, 0x83, 0x81, 0x82, 0x8F, 0x8B, 0x89, 0x8A};
    const uint8_t k = channel & 3;
    if (channel < 4)
        return {static_cast<uint16_t>(k * 2), static_cast<uint16_t>(k * 2 + 1), Pages[channel], 0x0A, 0x0B, 0x0C};
    return {static_cast<uint16_t>(0xC0 + k * 4), static_cast<uint16_t>(0xC2 + k * 4), Pages[channel], 0xD4, 0xD6, 0xD8};
}

constexpr uint8_t MaskOn = 0x04;
// Single transfers, auto-initialised, reading memory (to the card).
constexpr uint8_t PlaybackMode = 0x40 | 0x10 | 0x08;

uint16_t UnitBytes(const DmaRing* ring) { return ring->Channel >= 4 ? 2 : 1; }

}  // namespace

void DmaRingStart(DmaRing* ring, uint8_t channel, uint32_t address, uint16_t bytes) {
    const ChannelPorts p = PortsOf(channel);
    *ring = DmaRing{channel, static_cast<uint16_t>(channel >= 4 ? bytes / 2 : bytes), 0, 0};
    const uint32_t start = channel >= 4 ? (address >> 1 & 0xFFFF) : (address & 0xFFFF);
    const uint16_t count = static_cast<uint16_t>(ring->Units - 1);
    WritePort(p.Mask, static_cast<uint8_t>(MaskOn | (channel & 3)));
    WritePort(p.FlipFlop, 0);
    WritePort(p.Mode, static_cast<uint8_t>(PlaybackMode | (channel & 3)));
    WritePort(p.Address, static_cast<uint8_t>(start));
    WritePort(p.Address, static_cast<uint8_t>(start >> 8));
    WritePort(p.Count, static_cast<uint8_t>(count));
    WritePort(p.Count, static_cast<uint8_t>(count >> 8));
    WritePort(p.Page, static_cast<uint8_t>(address >> 16));
    WritePort(p.Mask, static_cast<uint8_t>(channel & 3));
}

bool DmaRingCrossesPage(uint8_t channel, uint32_t address, uint16_t bytes) {
    const uint32_t page = channel >= 4 ? 0x20000 : 0x10000;
    return address / page != (address + bytes - 1) / page;
}

void DmaRingStop(const DmaRing* ring) {
    const ChannelPorts p = PortsOf(ring->Channel);
    WritePort(p.Mask, static_cast<uint8_t>(MaskOn | (ring->Channel & 3)));
}

uint64_t DmaRingBytesTaken(DmaRing* ring) {
    const ChannelPorts p = PortsOf(ring->Channel);
    WritePort(p.FlipFlop, 0);
    uint16_t count = ReadPort(p.Count);
    count = static_cast<uint16_t>(count | ReadPort(p.Count) << 8);
    // The count runs down from Units - 1 to 0, and starts again.
    const uint16_t unit = static_cast<uint16_t>(count < ring->Units ? ring->Units - 1 - count : 0);
    ring->UnitsTaken += (static_cast<uint32_t>(unit) + ring->Units - ring->LastUnit) % ring->Units;
    ring->LastUnit = unit;
    return ring->UnitsTaken * UnitBytes(ring);
}

uint64_t DmaRingBytesUnheard(const DmaRing* ring) {
    return static_cast<uint64_t>(DmaUnheardUnits(ring->Channel)) * UnitBytes(ring);
}

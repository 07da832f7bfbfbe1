// The kit's DMA ring: the PC's DMA controller programmed to read a block round and round.
#pragma once
#include <cstdint>

// A ring in conventional memory that a card reads through a DMA channel (0-3 bytes,
// 5-7 words), and how far it has read, from the channel's count.
struct DmaRing {
    uint8_t Channel;
    uint16_t Units;       // in the ring: bytes, or words on channels 5-7
    uint16_t LastUnit;    // where the channel was at the last reading
    uint64_t UnitsTaken;  // since the start
};

// Masks the channel and programs it to read `bytes` at physical `address` (on one
// 64 KB page; 128 KB for words), auto-initialised, then unmasks it.
void DmaRingStart(DmaRing* ring, uint8_t channel, uint32_t address, uint16_t bytes);
void DmaRingStop(const DmaRing* ring);
// Whether `bytes` at `address` cross a line the channel's address cannot pass.
bool DmaRingCrossesPage(uint8_t channel, uint32_t address, uint16_t bytes);
// Bytes the card has taken since the start. The count register tells where it is in
// the ring; readings must come within one round of the ring.
uint64_t DmaRingBytesTaken(DmaRing* ring);
// Bytes of those the listener has not heard yet.
uint64_t DmaRingBytesUnheard(const DmaRing* ring);

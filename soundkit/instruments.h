// A device's instruments: registered samples under handles from 1.
#pragma once
#include <cstdint>
#include "pc/far_pointer.h"

// A device's instruments: registered samples, handles from 1.
struct KitInstrument {
    FarPtr Sample;       // 8-bit unsigned bytes: the caller's, or the kit's copy
    void* Copy;          // the kit's copy, when one was asked for
    uint16_t Length;
    uint16_t LoopStart;
    uint16_t LoopEnd;    // 0 when not looping
    uint8_t Volume;      // 0..64
    uint32_t CardAddress;  // where a card with its own memory holds it
};

constexpr uint16_t KitMaxInstruments = 32;
constexpr uint16_t KitSample8Bit = 1;

struct InstrumentTable {
    KitInstrument Items[KitMaxInstruments];
    uint16_t Count;
};

// Checks and registers a sample (arguments as the device operation takes them):
// 0, ErrorInvalidArguments (not 8-bit, empty, loop outside the sample),
// ErrorOutOfInstrumentHandles, or ErrorOutOfConventionalMemory for a copy.
uint16_t InstrumentAdd(InstrumentTable* table, FarPtr sample, uint16_t sampleType, uint16_t length,
                       uint16_t loopStart, uint16_t loopEnd, uint8_t volume, uint16_t loop,
                       uint16_t copy, uint16_t* handle);
// The instrument of a handle, or nullptr for one never issued.
KitInstrument* InstrumentFind(InstrumentTable* table, uint16_t handle);
// Forgets every instrument and gives back the copies.
void InstrumentsClear(InstrumentTable* table);

// Samples checked and registered as instruments, the kit's copies given back on clearing.
#include "soundkit/instruments.h"

#include <cstring>
#include "soundkit/channel_levels.h"
#include "soundkit/error_codes.h"
#include "soundkit/memory.h"

uint16_t InstrumentAdd(InstrumentTable* table, FarPtr sample, uint16_t sampleType, uint16_t length,
                       uint16_t loopStart, uint16_t loopEnd, uint8_t volume, uint16_t loop,
                       uint16_t copy, uint16_t* handle) {
    *handle = 0;
    if (sampleType != KitSample8Bit || length == 0) return ErrorInvalidArguments;
    if (loop && (loopEnd > length || loopStart >= loopEnd)) return ErrorInvalidArguments;
    if (table->Count >= KitMaxInstruments) return ErrorOutOfInstrumentHandles;
    KitInstrument item{
        sample, nullptr, length, loop ? loopStart : uint16_t{0}, loop ? loopEnd : uint16_t{0}, KitClampVolume(volume),
        0};
    if (copy) {
        if (uint16_t code = KitAllocate(length, &item.Copy)) return code;
        auto* bytes = static_cast<uint8_t*>(item.Copy);
        for (uint16_t i = 0; i < length; ++i) bytes[i] = FarByte(sample, i);
        item.Sample = FarPtr{bytes, 0};
    }
    table->Items[table->Count++] = item;
    *handle = table->Count;
    return 0;
}

KitInstrument* InstrumentFind(InstrumentTable* table, uint16_t handle) {
    if (handle == 0 || handle > table->Count) return nullptr;
    return &table->Items[handle - 1];
}

void InstrumentsClear(InstrumentTable* table) {
    for (uint16_t i = 0; i < table->Count; ++i)
        if (table->Items[i].Copy) KitFree(table->Items[i].Copy);
    std::memset(table, 0, sizeof *table);
}

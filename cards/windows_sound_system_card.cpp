// The Windows Sound System's version register and the CODEC's indexed registers.
#include "cards/windows_sound_system_card.h"

#include "pc/ports.h"

namespace {

uint16_t Base = 0;
uint8_t Index = 0;
uint8_t Registers[16];

uint8_t Read(uint16_t port) {
    switch (port - Base) {
    case WssVersion:
        return WssVersionId;
    case WssCodecIndex:
        return Index;
    case WssCodecData:
        return Index == WssCodecModeId ? static_cast<uint8_t>((Registers[Index] & 0xF0) | WssCodecIdValue)
                                       : Registers[Index];
    default:
        return 0xFF;
    }
}

void Write(uint16_t port, uint8_t value) {
    if (port - Base == WssCodecIndex) Index = value & 0x0F;
    else if (port - Base == WssCodecData) Registers[Index] = value;
}

}  // namespace

void WindowsSoundSystemInstall(uint16_t port) {
    Base = port;
    Index = 0;
    for (uint8_t& r : Registers) r = 0;
    if (port) InstallPortHandler(port, WssPortCount, Read, Write);
}

// The Windows Sound System's version register and the CODEC's indexed registers and playback.
#include "cards/windows_sound_system_card.h"

#include "cards/dma_playback.h"
#include "pc/ports.h"

namespace {

uint16_t Base = 0;
uint8_t Dma = 0;
uint8_t Index = 0;
uint8_t Registers[16];

constexpr uint32_t Crystals[2] = {24576000, 16934400};
constexpr uint32_t Dividers[8] = {3072, 1536, 896, 768, 448, 384, 512, 2560};

uint8_t Read(uint16_t port) {
    switch (port - Base) {
    case WssVersion:
        return WssVersionId;
    case WssCodecIndex:
        return Index;
    case WssCodecData: {
        uint8_t reg = Index & 0x0F;
        return reg == WssCodecModeId ? static_cast<uint8_t>((Registers[reg] & 0xF0) | WssCodecIdValue) : Registers[reg];
    }
    default:
        return 0xFF;
    }
}

void Write(uint16_t port, uint8_t value) {
    if (port - Base == WssCodecIndex) {
        Index = value & (0x0F | WssModeChange);
        return;
    }
    if (port - Base != WssCodecData) return;
    const uint8_t reg = Index & 0x0F;
    const bool wasPlaying = Registers[WssCodecInterface] & WssPlaybackEnable;
    Registers[reg] = value;
    if (reg != WssCodecInterface) return;
    const bool playing = value & WssPlaybackEnable;
    if (playing && !wasPlaying) {
        const uint8_t format = Registers[WssCodecFormat];
        DmaPlaybackStart(SoundCard::WindowsSoundSystem, Dma, WssRateOf(format), (format & WssFormat16Bit) != 0,
                         (format & WssFormatStereo) != 0);
    } else if (!playing && wasPlaying) {
        DmaPlaybackStop(SoundCard::WindowsSoundSystem);
    }
}

}  // namespace

uint32_t WssRateOf(uint8_t clock) {
    const uint32_t crystal = Crystals[clock & 1], divider = Dividers[clock >> 1 & 7];
    return (crystal + divider / 2) / divider;
}

void WindowsSoundSystemInstall(uint16_t port, uint8_t dma) {
    Base = port;
    Dma = dma;
    Index = 0;
    for (uint8_t& r : Registers) r = 0;
    if (port) InstallPortHandler(port, WssPortCount, Read, Write);
}

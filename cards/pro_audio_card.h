// The Pro Audio Spectrum's relocated registers, its board revision, and its PCM playback.
#pragma once
#include <cstdint>

// The Pro Audio Spectrum. Its registers sit at their standard addresses XOR
// (base ^ 388h). The interrupt control register (B8Bh at base 388h) keeps bits 0-4
// as written and reads the board revision in bits 5-7, which no write changes: 0 the
// plain card, 1 the plus, 2 the 16.
//
// PCM output: the local timer control (138Bh) takes 36h before the sample rate
// timer's divisor of the PC's timer clock is written to 1388h, low byte then high;
// the divisor counts each channel of a frame. The audio filter control (B8Ah) bit 6
// runs the sample rate timer; system configuration 2 (8389h) bit 2 makes samples
// 16-bit; the cross channel control (F8Ah) bit 5 makes them mono, bit 6 sends them
// to the DAC and bit 7 enables the PCM's DMA. Sound goes out by DMA playback
// (dma_playback.h) on the card's DMA channel.
constexpr uint16_t PasStandardBase = 0x388;
constexpr uint16_t PasInterruptControl = 0xB8B;
constexpr uint16_t PasAudioFilter = 0xB8A;
constexpr uint16_t PasCrossChannel = 0xF8A;
constexpr uint16_t PasSampleRateTimer = 0x1388;
constexpr uint16_t PasTimerControl = 0x138B;
constexpr uint16_t PasSystemConfig2 = 0x8389;
constexpr uint16_t PasRegisters[] = {PasInterruptControl, PasAudioFilter,  PasCrossChannel,
                                     PasSampleRateTimer,  PasTimerControl, PasSystemConfig2};
constexpr uint8_t PasTimerRateMode = 0x36;
constexpr uint8_t PasFilterRunTimer = 0x40;
constexpr uint8_t PasConfig16Bit = 0x04;
constexpr uint8_t PasCrossMono = 0x20;
constexpr uint8_t PasCrossDac = 0x40;
constexpr uint8_t PasCrossEnable = 0x80;

inline uint16_t PasRegister(uint16_t base, uint16_t standard) {
    return static_cast<uint16_t>(standard ^ (base ^ PasStandardBase));
}

// Host side: puts the card at `port` with its board revision on DMA channel `dma`
// (port 0: none).
void ProAudioSpectrumInstall(uint16_t port, uint8_t revision, uint8_t dma);

// The Pro Audio Spectrum's registers: revision read, sample rate timer, PCM format and start.
#include "cards/pro_audio_card.h"

#include "cards/dma_playback.h"
#include "pc/ports.h"
#include "pc/timer_interrupt.h"

namespace {

uint16_t Base = 0;
uint8_t Dma = 0;
uint8_t Revision = 0;
uint8_t Written = 0;
uint8_t Filter = 0, Config2 = 0, Cross = 0;
uint16_t Divisor = 0;
bool DivisorHigh = false;  // the next byte of the divisor is its high one

uint16_t Standard(uint16_t port) { return static_cast<uint16_t>(port ^ (Base ^ PasStandardBase)); }

bool Playing() {
    return (Cross & (PasCrossDac | PasCrossEnable)) == (PasCrossDac | PasCrossEnable) && (Filter & PasFilterRunTimer);
}

uint8_t Read(uint16_t port) {
    switch (Standard(port)) {
    case PasInterruptControl:
        return static_cast<uint8_t>(Revision << 5 | (Written & 0x1F));
    case PasAudioFilter:
        return Filter;
    case PasCrossChannel:
        return Cross;
    case PasSystemConfig2:
        return Config2;
    default:
        return 0xFF;
    }
}

void Write(uint16_t port, uint8_t value) {
    const bool was = Playing();
    switch (Standard(port)) {
    case PasInterruptControl:
        Written = value & 0x1F;
        break;
    case PasAudioFilter:
        Filter = value;
        break;
    case PasCrossChannel:
        Cross = value;
        break;
    case PasSystemConfig2:
        Config2 = value;
        break;
    case PasTimerControl:
        if (value == PasTimerRateMode) DivisorHigh = false;
        break;
    case PasSampleRateTimer:
        Divisor = DivisorHigh ? static_cast<uint16_t>((Divisor & 0xFF) | value << 8) : value;
        DivisorHigh = !DivisorHigh;
        break;
    default:
        break;
    }
    const bool now = Playing();
    if (now && !was) {
        const bool stereo = !(Cross & PasCrossMono);
        const uint32_t ticks = static_cast<uint32_t>(Divisor) * (stereo ? 2 : 1);
        DmaPlaybackStart(SoundCard::ProAudioSpectrum, Dma, ticks ? TimerInputHz / ticks : 0,
                         (Config2 & PasConfig16Bit) != 0, stereo);
    } else if (was && !now) {
        DmaPlaybackStop(SoundCard::ProAudioSpectrum);
    }
}

}  // namespace

void ProAudioSpectrumInstall(uint16_t port, uint8_t revision, uint8_t dma) {
    Base = port;
    Dma = dma;
    Revision = revision & 7;
    Written = Filter = Config2 = Cross = 0;
    Divisor = 0;
    DivisorHigh = false;
    if (!port) return;
    for (uint16_t reg : PasRegisters) InstallPortHandler(PasRegister(port, reg), 1, Read, Write);
}

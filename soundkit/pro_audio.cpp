// The Pro Audio Spectrum device: probe by revision bits, modes per board, rates off the timer clock.
#include <iterator>
#include "pc/ports.h"
#include "cards/pro_audio_card.h"
#include "pc/timer_interrupt.h"
#include "soundkit/devices.h"
#include "soundkit/dma_device.h"

namespace {

constexpr const char* CardNames[] = {"Pro Audio Spectrum", "Pro Audio Spectrum plus", "Pro Audio Spectrum 16"};
constexpr uint16_t Ports[] = {0x388, 0x384, 0x38C, 0x288};
enum : uint16_t { Pas = 1, PasPlus, Pas16 };

// The revision bits of the interrupt control register do not change when written:
// a card is there when they read back unchanged (and the bus does not float).
bool Probe(uint16_t port, uint16_t* cardType) {
    uint16_t reg = PasRegister(port, PasInterruptControl);
    uint8_t before = ReadPort(reg);
    if (before == 0xFF) return false;
    WritePort(reg, static_cast<uint8_t>(before ^ 0xE0));
    uint8_t after = ReadPort(reg);
    WritePort(reg, before);
    if (after != before) return false;
    uint8_t revision = before >> 5;
    *cardType = revision == 0 ? Pas : revision == 1 ? PasPlus : Pas16;
    return true;
}

// The 16 adds 16-bit sound to the others' 8-bit mono and stereo.
uint16_t ModesOf(uint16_t cardType) {
    return cardType >= Pas16 ? OutputMono | OutputStereo | Output8Bit | Output16Bit
                             : OutputMono | OutputStereo | Output8Bit;
}

// The card's sample rate timer divides the PC's timer clock, once per channel of a frame.
uint32_t RateOf(uint32_t rate, uint16_t, bool stereo, bool) {
    if (rate < 4000) rate = 4000;
    if (rate > 44100) rate = 44100;
    uint32_t channels = stereo ? 2 : 1;
    uint32_t divisor = (TimerInputHz + channels * rate / 2) / (channels * rate);
    return TimerInputHz / (divisor * channels);
}

DmaDevice State{.Record = &ProAudioSpectrumDevice, .Card = {Probe, ModesOf, RateOf}};
using Ops = DmaOperations<&State>;

}  // namespace

SoundDevice ProAudioSpectrumDevice = Ops::Record(
    {
        .SetupFlags = SetupPort | SetupIrq | SetupDma | SetupMixRate | SetupOutputMode,
        .Port = 0x388,
        .Irq = 15,
        .Dma = 5,
        .CardType = 1,
        .NumCardTypes = std::size(CardNames),
        .OutputModes = OutputMono | OutputStereo | Output8Bit | Output16Bit,
        .CardTypeNames = CardNames,
        .NumPorts = std::size(Ports),
        .Ports = Ports,
    },
    Ops::DetectAtListedPorts);

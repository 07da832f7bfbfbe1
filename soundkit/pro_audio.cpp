// The Pro Audio Spectrum device: probe by revision bits, modes per board, rates off the timer clock.
#include <iterator>
#include "pc/ports.h"
#include "pc/timer_interrupt.h"
#include "soundkit/devices.h"
#include "soundkit/dma_device.h"

namespace {

constexpr const char* CardNames[] = {"Pro Audio Spectrum", "Pro Audio Spectrum plus", "Pro Audio Spectrum 16"};
constexpr uint16_t Ports[] = {0x388, 0x384, 0x38C, 0x288};
enum : uint16_t { Pas = 1, PasPlus, Pas16 };

// The card's registers at their standard addresses (base 388h); at another base
// each is moved by XOR with (base ^ 388h).
enum : uint16_t {
    AudioFilter = 0xB8A,
    InterruptControl = 0xB8B,
    CrossChannel = 0xF8A,
    SampleRateTimer = 0x1388,
    TimerControl = 0x138B,
    SystemConfig2 = 0x8389,
};
constexpr uint8_t TimerRateMode = 0x36;  // the sample rate timer, low byte then high
constexpr uint8_t FilterRunTimer = 0x40;
constexpr uint8_t Config16Bit = 0x04;
constexpr uint8_t CrossMono = 0x20, CrossDac = 0x40, CrossEnable = 0x80;

uint16_t Register(uint16_t port, uint16_t standard) { return static_cast<uint16_t>(standard ^ (port ^ 0x388)); }

// The revision bits of the interrupt control register do not change when written:
// a card is there when they read back unchanged (and the bus does not float).
bool Probe(uint16_t port, uint16_t* cardType) {
    uint16_t reg = Register(port, InterruptControl);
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
uint16_t DivisorFor(uint32_t rate, bool stereo) {
    if (rate < 4000) rate = 4000;
    if (rate > 44100) rate = 44100;
    uint32_t channels = stereo ? 2 : 1;
    return static_cast<uint16_t>((TimerInputHz + channels * rate / 2) / (channels * rate));
}

uint32_t RateOf(uint32_t rate, uint16_t, bool stereo, bool) {
    return TimerInputHz / (DivisorFor(rate, stereo) * (stereo ? 2u : 1u));
}

uint8_t ChannelOf(const SoundDevice* record, bool) { return record->Dma; }

// The rate timer set and running, the sample size, then the PCM's DMA enabled last.
void Start(uint16_t port, uint16_t, uint32_t rate, bool stereo, bool sixteenBit) {
    const uint16_t divisor = DivisorFor(rate, stereo);
    WritePort(Register(port, TimerControl), TimerRateMode);
    WritePort(Register(port, SampleRateTimer), static_cast<uint8_t>(divisor));
    WritePort(Register(port, SampleRateTimer), static_cast<uint8_t>(divisor >> 8));
    const uint16_t config = Register(port, SystemConfig2);
    WritePort(config, static_cast<uint8_t>((ReadPort(config) & ~Config16Bit) | (sixteenBit ? Config16Bit : 0)));
    const uint16_t filter = Register(port, AudioFilter);
    WritePort(filter, static_cast<uint8_t>(ReadPort(filter) | FilterRunTimer));
    WritePort(Register(port, CrossChannel), static_cast<uint8_t>((stereo ? 0 : CrossMono) | CrossDac | CrossEnable));
}

void Stop(uint16_t port, uint16_t, bool) {
    const uint16_t cross = Register(port, CrossChannel);
    WritePort(cross, static_cast<uint8_t>(ReadPort(cross) & ~CrossEnable));
}

DmaDevice State{.Record = &ProAudioSpectrumDevice, .Card = {Probe, ModesOf, RateOf, ChannelOf, Start, Stop}};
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

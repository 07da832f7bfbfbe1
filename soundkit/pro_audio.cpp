#include "platform/ports.h"
#include "platform/sound/pro_audio_card.h"
#include "soundkit/devices.h"
#include "soundkit/dma_device.h"

namespace {

constexpr const char* CardNames[] = {"Pro Audio Spectrum", "Pro Audio Spectrum plus", "Pro Audio Spectrum 16"};
constexpr uint16_t Ports[] = {0x388, 0x384, 0x38C, 0x288};
constexpr uint32_t TimerHz = 1193180;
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

uint16_t ModesOf(uint16_t cardType) { return cardType >= Pas16 ? 0x0F : 0x07; }

// The card's sample rate timer divides 1.19318 MHz, once per channel of a frame.
uint32_t RateOf(uint32_t rate, uint16_t, bool stereo, bool) {
    if (rate < 4000) rate = 4000;
    if (rate > 44100) rate = 44100;
    uint32_t channels = stereo ? 2 : 1;
    uint32_t divisor = (TimerHz + channels * rate / 2) / (channels * rate);
    return TimerHz / (divisor * channels);
}

DmaDevice State{&ProAudioSpectrumDevice, {Probe, ModesOf, RateOf}, {}, false, 0, nullptr, {}, {}, {}};
using Ops = DmaOperations<&State>;

}  // namespace

SoundDevice ProAudioSpectrumDevice = {
    0x1F, 0x388, 15, 5, 1, 3, 0x0F, CardNames, 4, Ports,
    Ops::DetectAtListedPorts, Ops::Init, Ops::Close, Ops::OpenChannels, Ops::CloseChannels, Ops::StartSound, Ops::StopSound,
    Ops::SetRate, Ops::SetVolume, Ops::SetInstrument, Ops::GetPosition, Ops::SetPanning, Ops::AddInstrument,
    Ops::Poll};

// The Sound Blaster device: DSP probe and version, modes and rates per card, BLASTER detection.
#include <iterator>
#include "pc/dos_environment.h"
#include "pc/ports.h"
#include "soundkit/card_environment.h"
#include "soundkit/devices.h"
#include "soundkit/dma_device.h"
#include "soundkit/interrupts_off.h"

namespace {

constexpr const char* CardNames[] = {
    "Sound Blaster 1.0 or clone (DSP v1.xx)", "Sound Blaster 1.5 (DSP v2.00)", "Sound Blaster 2.0 (DSP v2.01)",
    "Sound Blaster Pro (DSP v3.xx)", "Sound Blaster 16 (DSP v4.00+)"};
constexpr uint16_t Ports[] = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260};
enum : uint16_t { Sb10 = 1, Sb15, Sb20, SbPro, Sb16 };

// The DSP's ports at its base, and the commands and mixer registers the kit uses.
constexpr uint16_t MixerIndex = 0x4, MixerData = 0x5, Reset = 0x6, ReadData = 0xA, WriteCommand = 0xC,
                   DataAvailable = 0xE;
constexpr uint8_t ResetAnswer = 0xAA;
enum : uint8_t {
    CommandAutoOutput8 = 0x1C,  // at the time constant, auto-initialised
    CommandTimeConstant = 0x40,
    CommandOutputRate = 0x41,
    CommandBlockSize = 0x48,
    CommandOutput16 = 0xB6,  // auto-initialised, FIFO on
    CommandOutput8 = 0xC6,
    CommandSpeakerOn = 0xD1,
    CommandStop16 = 0xD9,  // ends auto-initialised output
    CommandStop8 = 0xDA,
    CommandVersion = 0xE1,
};
constexpr uint8_t ModeStereo = 0x20, ModeSigned = 0x10;
constexpr uint8_t MixerOutputControl = 0x0E, MixerStereo = 0x02;  // Sound Blaster Pro
constexpr uint8_t MixerDmaSelect = 0x81;                          // Sound Blaster 16
// The 16-bit DMA channel BLASTER gave (H), or the card's usual one.
uint8_t HighDma = 5;

// Reads one byte the DSP has to give, waiting a little as a driver does.
bool ReadDsp(uint16_t port, uint8_t* value) {
    for (int tries = 0; tries < 100; ++tries) {
        if (ReadPort(static_cast<uint16_t>(port + DataAvailable)) & 0x80) {
            *value = ReadPort(static_cast<uint16_t>(port + ReadData));
            return true;
        }
    }
    return false;
}

bool WriteDsp(uint16_t port, uint8_t value) {
    for (int tries = 0; tries < 100; ++tries) {
        if (!(ReadPort(static_cast<uint16_t>(port + WriteCommand)) & 0x80)) {
            WritePort(static_cast<uint16_t>(port + WriteCommand), value);
            return true;
        }
    }
    return false;
}

// Resets the DSP and asks its version; the version tells the card.
bool Probe(uint16_t port, uint16_t* cardType) {
    WritePort(static_cast<uint16_t>(port + Reset), 1);
    WritePort(static_cast<uint16_t>(port + Reset), 0);
    uint8_t answer, major, minor;
    if (!ReadDsp(port, &answer) || answer != ResetAnswer) return false;
    if (!WriteDsp(port, CommandVersion) || !ReadDsp(port, &major) || !ReadDsp(port, &minor)) return false;
    if (major <= 1) *cardType = Sb10;
    else if (major == 2) *cardType = minor == 0 ? Sb15 : Sb20;
    else if (major == 3) *cardType = SbPro;
    else *cardType = Sb16;
    return true;
}

// SB 1.x and 2.0 play 8-bit mono, the Pro adds stereo, the 16 adds 16 bits.
uint16_t ModesOf(uint16_t cardType) {
    if (cardType >= Sb16) return OutputMono | OutputStereo | Output8Bit | Output16Bit;
    if (cardType == SbPro) return OutputMono | OutputStereo | Output8Bit;
    return OutputMono | Output8Bit;
}

// Before the 16 the DSP counts a time constant of 1 MHz ticks per sample (both
// channels of a stereo frame); the 16 takes the rate itself.
uint32_t RateOf(uint32_t rate, uint16_t cardType, bool stereo, bool) {
    if (cardType >= Sb16) return rate < 5000 ? 5000 : rate > 44100 ? 44100 : rate;
    uint32_t most = cardType == Sb20 ? 44100 : cardType == SbPro ? (stereo ? 22050 : 44100) : 22050;
    if (rate < 4000) rate = 4000;
    if (rate > most) rate = most;
    uint32_t channels = stereo ? 2 : 1;
    uint32_t ticks = 1000000 / (channels * rate);
    return 1000000 / (ticks * channels);
}

uint8_t ChannelOf(const SoundDevice* record, bool sixteenBit) { return sixteenBit ? HighDma : record->Dma; }

void Mixer(uint16_t port, uint8_t reg, uint8_t value) {
    WritePort(static_cast<uint16_t>(port + MixerIndex), reg);
    WritePort(static_cast<uint16_t>(port + MixerData), value);
}

// The 16 takes its DMA channels from its mixer and the rate itself; the cards before
// it play 8-bit at a time constant, the Pro in stereo when its mixer says so.
void Start(uint16_t port, uint16_t cardType, uint32_t rate, bool stereo, bool sixteenBit) {
    const uint16_t blockSamples = static_cast<uint16_t>(DmaRingBytes / 2 / (sixteenBit ? 2 : 1));
    if (cardType >= Sb16) {
        Mixer(port, MixerDmaSelect, static_cast<uint8_t>(1u << (SoundBlasterDevice.Dma & 7) | 1u << (HighDma & 7)));
        WriteDsp(port, CommandOutputRate);
        WriteDsp(port, static_cast<uint8_t>(rate >> 8));
        WriteDsp(port, static_cast<uint8_t>(rate));
        WriteDsp(port, sixteenBit ? CommandOutput16 : CommandOutput8);
        WriteDsp(port, static_cast<uint8_t>((stereo ? ModeStereo : 0) | (sixteenBit ? ModeSigned : 0)));
    } else {
        const uint32_t channels = stereo ? 2 : 1;
        Mixer(port, MixerOutputControl, stereo ? MixerStereo : 0);
        WriteDsp(port, CommandSpeakerOn);
        WriteDsp(port, CommandTimeConstant);
        WriteDsp(port, static_cast<uint8_t>(256 - 1000000 / (channels * rate)));
        WriteDsp(port, CommandBlockSize);
    }
    WriteDsp(port, static_cast<uint8_t>(blockSamples - 1));
    WriteDsp(port, static_cast<uint8_t>((blockSamples - 1) >> 8));
    if (cardType < Sb16) WriteDsp(port, CommandAutoOutput8);
}

void Stop(uint16_t port, uint16_t, bool sixteenBit) { WriteDsp(port, sixteenBit ? CommandStop16 : CommandStop8); }

DmaDevice State{.Record = &SoundBlasterDevice, .Card = {Probe, ModesOf, RateOf, ChannelOf, Start, Stop}};
using Ops = DmaOperations<&State>;

// BLASTER=A220 I5 D1 H5 T6 (port in hexadecimal; P, M and E fields are passed over).
uint16_t Detect(uint16_t* found) {
    *found = 0;
    KitBlaster settings;
    if (!KitParseBlaster(DosGetEnv("BLASTER"), &settings)) return 0;
    uint16_t cardType;
    {
        InterruptsOff guard;
        if (!Probe(settings.Port, &cardType)) return 0;
    }
    SoundBlasterDevice.Port = settings.Port;
    SoundBlasterDevice.Irq = settings.Irq;
    SoundBlasterDevice.Dma = settings.Dma;
    if (settings.HighDma) HighDma = settings.HighDma;
    SoundBlasterDevice.CardType = cardType;
    *found = 1;
    return 0;
}

}  // namespace

SoundDevice SoundBlasterDevice = Ops::Record(
    {
        .SetupFlags = SetupPort | SetupIrq | SetupDma | SetupMixRate | SetupOutputMode,
        .Port = 0x220,
        .Irq = 5,
        .Dma = 1,
        .CardType = 1,
        .NumCardTypes = std::size(CardNames),
        .OutputModes = OutputMono | OutputStereo | Output8Bit | Output16Bit,
        .CardTypeNames = CardNames,
        .NumPorts = std::size(Ports),
        .Ports = Ports,
    },
    Detect);

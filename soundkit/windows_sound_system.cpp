// The Windows Sound System device: its CODEC probe and the crystal rates it plays.
#include <iterator>
#include "pc/ports.h"
#include "soundkit/devices.h"
#include "soundkit/dma_device.h"

namespace {

constexpr const char* CardNames[] = {"Windows Sound System (Crystal/Analog CODEC)"};
constexpr uint16_t Ports[] = {0x530, 0x604, 0xE80, 0xF40};
// The version register at base+3, then the CODEC's index and data registers.
constexpr uint16_t Version = 3, CodecIndex = 4, CodecData = 5;
constexpr uint8_t VersionId = 0x04, CodecInitialising = 0x80, CodecModeChange = 0x40;
enum : uint8_t { RegFormat = 8, RegInterface = 9, RegModeId = 12, RegCountHigh = 14, RegCountLow = 15 };
constexpr uint8_t CodecId = 0x0A;
constexpr uint8_t FormatStereo = 0x10, Format16Bit = 0x40, PlaybackEnable = 0x01;

// The CODEC's crystal-derived rates, with the clock bits of its format register
// that give each (bit 0 the 16.9344 MHz crystal, bits 1-3 the divider).
struct CodecRate {
    uint32_t Rate;
    uint8_t Clock;
};
constexpr CodecRate Rates[] = {{5513, 0x01},  {6615, 0x0F},  {8000, 0x00},  {9600, 0x0E},  {11025, 0x03},
                               {16000, 0x02}, {18900, 0x05}, {22050, 0x07}, {27429, 0x04}, {32000, 0x06},
                               {33075, 0x0D}, {37800, 0x09}, {44100, 0x0B}, {48000, 0x0C}};

bool Probe(uint16_t port, uint16_t* cardType) {
    if ((ReadPort(static_cast<uint16_t>(port + Version)) & 0x3F) != VersionId) return false;
    if (ReadPort(static_cast<uint16_t>(port + CodecIndex)) & CodecInitialising) return false;
    WritePort(static_cast<uint16_t>(port + CodecIndex), RegModeId);
    if ((ReadPort(static_cast<uint16_t>(port + CodecData)) & 0x0F) != CodecId) return false;
    *cardType = 1;
    return true;
}

uint16_t ModesOf(uint16_t) { return OutputMono | OutputStereo | Output8Bit | Output16Bit; }

// The nearest rate the CODEC has; the lower of two as near.
uint32_t RateOf(uint32_t rate, uint16_t, bool, bool) {
    uint32_t best = Rates[0].Rate;
    for (const CodecRate& c : Rates) {
        uint32_t r = c.Rate;
        uint32_t d = r > rate ? r - rate : rate - r;
        uint32_t bestD = best > rate ? best - rate : rate - best;
        if (d < bestD) best = r;
    }
    return best;
}

uint8_t ChannelOf(const SoundDevice* record, bool) { return record->Dma; }

void Codec(uint16_t port, uint8_t index, uint8_t value) {
    WritePort(static_cast<uint16_t>(port + CodecIndex), index);
    WritePort(static_cast<uint16_t>(port + CodecData), value);
}

// The format changes only with mode change enabled; playback starts once it is off.
void Start(uint16_t port, uint16_t, uint32_t rate, bool stereo, bool sixteenBit) {
    uint8_t clock = Rates[0].Clock;
    for (const CodecRate& c : Rates)
        if (c.Rate == rate) clock = c.Clock;
    const uint16_t blockSamples = static_cast<uint16_t>(DmaRingBytes / 2 / (sixteenBit ? 2 : 1) / (stereo ? 2 : 1));
    Codec(port, CodecModeChange | RegFormat,
          static_cast<uint8_t>(clock | (stereo ? FormatStereo : 0) | (sixteenBit ? Format16Bit : 0)));
    Codec(port, RegCountHigh, static_cast<uint8_t>((blockSamples - 1) >> 8));
    Codec(port, RegCountLow, static_cast<uint8_t>(blockSamples - 1));
    Codec(port, RegInterface, PlaybackEnable);
}

void Stop(uint16_t port, uint16_t, bool) { Codec(port, RegInterface, 0); }

DmaDevice State{.Record = &WindowsSoundSystemDevice, .Card = {Probe, ModesOf, RateOf, ChannelOf, Start, Stop}};
using Ops = DmaOperations<&State>;

}  // namespace

SoundDevice WindowsSoundSystemDevice = Ops::Record(
    {
        .SetupFlags = SetupPort | SetupIrq | SetupDma | SetupMixRate | SetupOutputMode,
        .Port = 0x530,
        .Irq = 9,
        .Dma = 3,
        .CardType = 1,
        .NumCardTypes = std::size(CardNames),
        .OutputModes = OutputMono | OutputStereo | Output8Bit | Output16Bit,
        .CardTypeNames = CardNames,
        .NumPorts = std::size(Ports),
        .Ports = Ports,
    },
    Ops::DetectAtListedPorts);

// The Windows Sound System device: its CODEC probe and the crystal rates it plays.
#include <iterator>
#include "pc/ports.h"
#include "cards/windows_sound_system_card.h"
#include "soundkit/devices.h"
#include "soundkit/dma_device.h"

namespace {

constexpr const char* CardNames[] = {"Windows Sound System (Crystal/Analog CODEC)"};
constexpr uint16_t Ports[] = {0x530, 0x604, 0xE80, 0xF40};
// The CODEC's crystal-derived rates.
constexpr uint32_t Rates[] = {5513, 6615, 8000, 9600, 11025, 16000, 18900, 22050,
                              27429, 32000, 33075, 37800, 44100, 48000};

bool Probe(uint16_t port, uint16_t* cardType) {
    if ((ReadPort(static_cast<uint16_t>(port + WssVersion)) & 0x3F) != WssVersionId) return false;
    if (ReadPort(static_cast<uint16_t>(port + WssCodecIndex)) & 0x80) return false;
    WritePort(static_cast<uint16_t>(port + WssCodecIndex), WssCodecModeId);
    if ((ReadPort(static_cast<uint16_t>(port + WssCodecData)) & 0x0F) != WssCodecIdValue) return false;
    *cardType = 1;
    return true;
}

uint16_t ModesOf(uint16_t) { return OutputMono | OutputStereo | Output8Bit | Output16Bit; }

// The nearest rate the CODEC has; the lower of two as near.
uint32_t RateOf(uint32_t rate, uint16_t, bool, bool) {
    uint32_t best = Rates[0];
    for (uint32_t r : Rates) {
        uint32_t d = r > rate ? r - rate : rate - r;
        uint32_t bestD = best > rate ? best - rate : rate - best;
        if (d < bestD) best = r;
    }
    return best;
}

DmaDevice State{.Record = &WindowsSoundSystemDevice, .Card = {Probe, ModesOf, RateOf}};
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

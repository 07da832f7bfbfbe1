// The Sound Blaster device: DSP probe and version, modes and rates per card, BLASTER detection.
#include <iterator>
#include "pc/ports.h"
#include "pc/dos_environment.h"
#include "cards/sound_blaster_card.h"
#include "soundkit/devices.h"
#include "soundkit/dma_device.h"
#include "cards/card_variables.h"
#include "soundkit/interrupts_off.h"

namespace {

constexpr const char* CardNames[] = {
    "Sound Blaster 1.0 or clone (DSP v1.xx)", "Sound Blaster 1.5 (DSP v2.00)", "Sound Blaster 2.0 (DSP v2.01)",
    "Sound Blaster Pro (DSP v3.xx)", "Sound Blaster 16 (DSP v4.00+)"};
constexpr uint16_t Ports[] = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260};
enum : uint16_t { Sb10 = 1, Sb15, Sb20, SbPro, Sb16 };

// Reads one byte the DSP has to give, waiting a little as a driver does.
bool ReadDsp(uint16_t port, uint8_t* value) {
    for (int tries = 0; tries < 100; ++tries) {
        if (ReadPort(static_cast<uint16_t>(port + SbDataAvailable)) & 0x80) {
            *value = ReadPort(static_cast<uint16_t>(port + SbReadData));
            return true;
        }
    }
    return false;
}

bool WriteDsp(uint16_t port, uint8_t value) {
    for (int tries = 0; tries < 100; ++tries) {
        if (!(ReadPort(static_cast<uint16_t>(port + SbWriteCommand)) & 0x80)) {
            WritePort(static_cast<uint16_t>(port + SbWriteCommand), value);
            return true;
        }
    }
    return false;
}

// Resets the DSP and asks its version; the version tells the card.
bool Probe(uint16_t port, uint16_t* cardType) {
    WritePort(static_cast<uint16_t>(port + SbReset), 1);
    WritePort(static_cast<uint16_t>(port + SbReset), 0);
    uint8_t answer, major, minor;
    if (!ReadDsp(port, &answer) || answer != SbResetAnswer) return false;
    if (!WriteDsp(port, SbCommandVersion) || !ReadDsp(port, &major) || !ReadDsp(port, &minor)) return false;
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

DmaDevice State{.Record = &SoundBlasterDevice, .Card = {Probe, ModesOf, RateOf}};
using Ops = DmaOperations<&State>;

// BLASTER=A220 I5 D1 H5 T6 (port in hexadecimal; P, M and E fields are passed over).
uint16_t Detect(uint16_t* found) {
    *found = 0;
    BlasterSettings settings;
    if (!ParseBlaster(DosGetEnv("BLASTER"), &settings)) return 0;
    uint16_t cardType;
    {
        InterruptsOff guard;
        if (!Probe(settings.Port, &cardType)) return 0;
    }
    SoundBlasterDevice.Port = settings.Port;
    SoundBlasterDevice.Irq = settings.Irq;
    SoundBlasterDevice.Dma = settings.Dma;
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

// The UltraSound device: memory probe, ULTRASND detection, voices per channel, samples uploaded.
#include <iterator>
#include "pc/ports.h"
#include "pc/dos_environment.h"
#include "cards/ultrasound_card.h"
#include "soundkit/channels.h"
#include "soundkit/devices.h"
#include "cards/card_variables.h"
#include "soundkit/error_codes.h"
#include "soundkit/instruments.h"
#include "soundkit/interrupts_off.h"
#include "soundkit/options.h"

namespace {

constexpr const char* CardNames[] = {"Gravis UltraSound (GF1 hardware mixing)"};
constexpr uint16_t Ports[] = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260};

// Guarded against the timer handler's polls with interrupts off.
struct UltraSoundState {
    bool Initialised;
    bool Mono;
    uint8_t VoicesPerChannel;
    uint32_t MemoryUsed;  // of the card's sample memory, from address 0
    ChannelTable Channels;
    InstrumentTable Instruments;
};
UltraSoundState State;

uint16_t Port() { return UltraSoundDevice.Port; }

void WriteHigh(uint8_t reg, uint8_t value) {
    WritePort(static_cast<uint16_t>(Port() + GusRegisterSelect), reg);
    WritePort(static_cast<uint16_t>(Port() + GusDataHigh), value);
}

void SetMemoryAddress(uint32_t address) {
    WritePort(static_cast<uint16_t>(Port() + GusRegisterSelect), GusRegDramLow);
    WritePort(static_cast<uint16_t>(Port() + GusDataLow), static_cast<uint8_t>(address));
    WritePort(static_cast<uint16_t>(Port() + GusDataHigh), static_cast<uint8_t>(address >> 8));
    WriteHigh(GusRegDramHigh, static_cast<uint8_t>(address >> 16));
}

void Poke(uint32_t address, uint8_t value) {
    SetMemoryAddress(address);
    WritePort(static_cast<uint16_t>(Port() + GusDramData), value);
}

uint8_t Peek(uint32_t address) {
    SetMemoryAddress(address);
    return ReadPort(static_cast<uint16_t>(Port() + GusDramData));
}

// Holds the chip in reset and sees whether its sample memory keeps two bytes.
bool Probe() {
    WriteHigh(GusRegReset, 0);
    Poke(0, 0xAA);
    Poke(1, 0x55);
    return Peek(0) == 0xAA && Peek(1) == 0x55;
}

void CloseDevice() {
    if (!State.Initialised) return;
    ChannelsClose(&State.Channels);
    InstrumentsClear(&State.Instruments);
    WriteHigh(GusRegReset, 0);
    State.Initialised = false;
}

uint8_t VoiceVolume(const KitChannel* c) { return static_cast<uint8_t>(c->Volume * c->InstrumentVolume / 64); }

// ULTRASND gives the port, play DMA and GF1 IRQ; the card must answer there.
uint16_t Detect(uint16_t* found) {
    *found = 0;
    UltraSndSettings settings;
    if (!ParseUltraSnd(DosGetEnv("ULTRASND"), &settings)) return 0;
    InterruptsOff guard;
    uint16_t before = UltraSoundDevice.Port;
    UltraSoundDevice.Port = settings.Port;
    if (!Probe()) {
        UltraSoundDevice.Port = before;
        return 0;
    }
    UltraSoundDevice.Dma = settings.PlayDma;
    UltraSoundDevice.Irq = settings.Gf1Irq;
    UltraSoundDevice.CardType = 1;
    *found = 1;
    return 0;
}

// The chip mixes at the rate its active voices give, whatever rate is asked.
uint16_t Init(uint16_t, uint16_t outputMode) {
    InterruptsOff guard;
    CloseDevice();
    if (!Probe()) return ErrorHardwareFailure;
    State.Mono = (outputMode & OutputMono) != 0;
    State.VoicesPerChannel = KitOptions.OneUltraSoundVoicePerChannel ? 1 : 2;
    State.MemoryUsed = 0;
    WriteHigh(GusRegActiveVoices, GusMinVoices - 1);
    WriteHigh(GusRegReset, 1);
    State.Initialised = true;
    return 0;
}

uint16_t Close() {
    InterruptsOff guard;
    CloseDevice();
    return 0;
}

uint16_t OpenChannels(uint16_t channels) {
    InterruptsOff guard;
    uint32_t voices = static_cast<uint32_t>(channels) * State.VoicesPerChannel;
    if (voices > GusMaxVoices) return ErrorInvalidArguments;
    if (uint16_t code = ChannelsOpen(&State.Channels, channels)) return code;
    for (uint16_t i = 0; i < channels; ++i) State.Channels.Items[i].CardVoice = static_cast<uint8_t>(i * State.VoicesPerChannel);
    WriteHigh(GusRegActiveVoices, static_cast<uint8_t>((voices < GusMinVoices ? GusMinVoices : voices) - 1));
    return 0;
}

uint16_t CloseChannels() {
    InterruptsOff guard;
    for (uint16_t i = 0; i < State.Channels.Count; ++i)
        for (uint8_t k = 0; k < State.VoicesPerChannel; ++k)
            UltraSoundVoiceStop(static_cast<uint16_t>(i * State.VoicesPerChannel + k));
    ChannelsClose(&State.Channels);
    return 0;
}

uint16_t StartSound(uint16_t channel, uint32_t rate) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&State.Channels, channel);
    if (!c) return ErrorInvalidChannel;
    KitInstrument* i = InstrumentFind(&State.Instruments, c->Instrument);
    if (!i) return ErrorInvalidInstrument;
    if (State.VoicesPerChannel == 2) {
        // The sound before stops on its own voice; the new one starts on the other.
        UltraSoundVoiceStop(c->CardVoice);
        c->CardVoice = static_cast<uint8_t>(c->CardVoice ^ 1);
    }
    c->InstrumentVolume = i->Volume;
    UltraSoundVoiceVolume(c->CardVoice, VoiceVolume(c));
    UltraSoundVoicePanning(c->CardVoice, State.Mono ? int8_t{0} : c->Panning);
    UltraSoundVoiceStart(c->CardVoice, i->CardAddress, i->Length, i->LoopStart, i->LoopEnd, rate);
    return 0;
}

uint16_t StopSound(uint16_t channel) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&State.Channels, channel);
    if (!c) return ErrorInvalidChannel;
    UltraSoundVoiceStop(c->CardVoice);
    return 0;
}

uint16_t SetRate(uint16_t channel, uint32_t rate) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&State.Channels, channel);
    if (!c) return ErrorInvalidChannel;
    UltraSoundVoiceRate(c->CardVoice, rate);
    return 0;
}

uint16_t SetVolume(uint16_t channel, uint8_t volume) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&State.Channels, channel);
    if (!c) return ErrorInvalidChannel;
    c->Volume = volume > 64 ? 64 : volume;
    UltraSoundVoiceVolume(c->CardVoice, VoiceVolume(c));
    return 0;
}

uint16_t SetInstrument(uint16_t channel, uint16_t handle) {
    InterruptsOff guard;
    return ChannelSetInstrument(&State.Channels, &State.Instruments, channel, handle);
}

uint16_t GetPosition(uint16_t channel, uint16_t* position) {
    InterruptsOff guard;
    *position = 0;
    KitChannel* c = ChannelFind(&State.Channels, channel);
    if (!c) return ErrorInvalidChannel;
    *position = UltraSoundVoicePosition(c->CardVoice);
    return 0;
}

uint16_t SetPanning(uint16_t channel, int16_t panning) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&State.Channels, channel);
    if (!c) return ErrorInvalidChannel;
    c->Panning = static_cast<int8_t>(panning < -64 ? -64 : panning > 64 ? 64 : panning);
    if (!State.Mono) UltraSoundVoicePanning(c->CardVoice, c->Panning);
    return 0;
}

// The card plays from its own memory: the sample goes there, signed, on 32-byte
// boundaries, whatever the copy flag says. The chip interpolates towards the byte
// after the one playing, so the byte after a loop's end is made its first, and the
// byte after a one-shot's end its last: neither end clicks.
uint16_t AddInstrument(FarPtr sample, uint16_t sampleType, uint16_t length, uint16_t loopStart,
                       uint16_t loopEnd, uint8_t volume, uint16_t loop, uint16_t, uint16_t* handle) {
    InterruptsOff guard;
    *handle = 0;
    if (!State.Initialised) return ErrorHardwareFailure;
    uint16_t added;
    if (uint16_t code = InstrumentAdd(&State.Instruments, sample, sampleType, length, loopStart, loopEnd, volume,
                                      loop, 0, &added))
        return code;
    uint32_t address = (State.MemoryUsed + 31) & ~31u;
    if (address + length + 1 > GusDramBytes) {
        --State.Instruments.Count;
        return ErrorOutOfCardMemory;
    }
    for (uint16_t i = 0; i < length; ++i) Poke(address + i, static_cast<uint8_t>(FarByte(sample, i) ^ 0x80));
    const KitInstrument& instrument = State.Instruments.Items[added - 1];
    const bool loops = instrument.LoopEnd > instrument.LoopStart;
    Poke(address + (loops ? instrument.LoopEnd : length),
         static_cast<uint8_t>(FarByte(sample, loops ? instrument.LoopStart : static_cast<uint16_t>(length - 1)) ^ 0x80));
    State.Instruments.Items[added - 1].CardAddress = address;
    State.MemoryUsed = address + length + 1;
    *handle = added;
    return 0;
}

// The chip needs no periodic work.
uint16_t Poll(uint16_t* flag) {
    InterruptsOff guard;
    *flag = 0;
    return 0;
}

}  // namespace

SoundDevice UltraSoundDevice = {
    .SetupFlags = SetupPort | SetupOutputMode,
    .Port = 0x220,
    .Irq = 0,
    .Dma = 0,
    .CardType = 1,
    .NumCardTypes = std::size(CardNames),
    .OutputModes = OutputMono | OutputStereo | Output16Bit,
    .CardTypeNames = CardNames,
    .NumPorts = std::size(Ports),
    .Ports = Ports,
    .DeviceDetect = Detect,
    .DeviceInit = Init,
    .DeviceClose = Close,
    .DeviceOpenChannels = OpenChannels,
    .DeviceCloseChannels = CloseChannels,
    .DeviceStartSound = StartSound,
    .DeviceStopSound = StopSound,
    .DeviceSetRate = SetRate,
    .DeviceSetVolume = SetVolume,
    .DeviceSetInstrument = SetInstrument,
    .DeviceGetPosition = GetPosition,
    .DeviceSetPanning = SetPanning,
    .DeviceAddInstrument = AddInstrument,
    .DevicePoll = Poll,
};

// The UltraSound device: memory probe, ULTRASND detection, voices per channel, samples uploaded.
#include <iterator>
#include "pc/dos_environment.h"
#include "pc/ports.h"
#include "soundkit/card_environment.h"
#include "soundkit/channels.h"
#include "soundkit/devices.h"
#include "soundkit/error_codes.h"
#include "soundkit/instruments.h"
#include "soundkit/interrupts_off.h"
#include "soundkit/options.h"

namespace {

constexpr const char* CardNames[] = {"Gravis UltraSound (GF1 hardware mixing)"};
constexpr uint16_t Ports[] = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260};

// The GF1's ports at the base and its registers (a register is read at its number
// plus 80h). Frequency control holds bytes a second, volume 0-64 in its high byte and
// pan 0-128, as this card's GF1 takes them.
constexpr uint16_t VoiceSelect = 0x102, RegisterSelect = 0x103, DataLow = 0x104, DataHigh = 0x105, DramData = 0x107;
enum : uint8_t {
    RegVoiceControl = 0x00,
    RegFrequency = 0x01,
    RegLoopStartHigh = 0x02,
    RegLoopStartLow = 0x03,
    RegEndHigh = 0x04,
    RegEndLow = 0x05,
    RegVolume = 0x09,
    RegCurrentHigh = 0x0A,
    RegCurrentLow = 0x0B,
    RegPan = 0x0C,
    RegActiveVoices = 0x0E,
    RegDramLow = 0x43,
    RegDramHigh = 0x44,
    RegReset = 0x4C,
    RegRead = 0x80,
};
constexpr uint8_t VoiceStopped = 0x01, VoiceStop = 0x02, VoiceLoop = 0x08;
constexpr uint16_t MinVoices = 14, MaxVoices = 32;
constexpr uint32_t DramBytes = 1u << 20;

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

void Out(uint16_t offset, uint8_t value) { WritePort(static_cast<uint16_t>(Port() + offset), value); }

void WriteHigh(uint8_t reg, uint8_t value) {
    Out(RegisterSelect, reg);
    Out(DataHigh, value);
}

void WriteWord(uint8_t reg, uint16_t value) {
    Out(RegisterSelect, reg);
    Out(DataLow, static_cast<uint8_t>(value));
    Out(DataHigh, static_cast<uint8_t>(value >> 8));
}

uint16_t ReadWord(uint8_t reg) {
    Out(RegisterSelect, static_cast<uint8_t>(RegRead | reg));
    uint8_t low = ReadPort(static_cast<uint16_t>(Port() + DataLow));
    return static_cast<uint16_t>(low | ReadPort(static_cast<uint16_t>(Port() + DataHigh)) << 8);
}

// An address in a high and a low register: bits 7-19 in bits 0-12 of the high one,
// bits 0-6 in bits 9-15 of the low one.
void WriteAddress(uint8_t highReg, uint32_t address) {
    WriteWord(highReg, static_cast<uint16_t>(address >> 7 & 0x1FFF));
    WriteWord(static_cast<uint8_t>(highReg + 1), static_cast<uint16_t>((address & 0x7F) << 9));
}

uint32_t ReadAddress(uint8_t highReg) {
    uint32_t high = ReadWord(highReg) & 0x1FFFu, low = ReadWord(static_cast<uint8_t>(highReg + 1)) >> 9;
    return high << 7 | low;
}

void SelectVoice(uint8_t voice) { Out(VoiceSelect, voice); }

void StopVoice(uint8_t voice) {
    SelectVoice(voice);
    WriteHigh(RegVoiceControl, VoiceStopped | VoiceStop);
}

void SetVoiceVolume(uint8_t voice, uint8_t volume) {
    SelectVoice(voice);
    WriteWord(RegVolume, static_cast<uint16_t>(volume << 8));
}

void SetVoicePan(uint8_t voice, int8_t panning) {
    SelectVoice(voice);
    WriteHigh(RegPan, static_cast<uint8_t>(panning + KitPanningSide));
}

// The bytes a second a voice plays: this GF1's frequency control holds up to 65535.
void SetVoiceRate(uint8_t voice, uint32_t rate) {
    SelectVoice(voice);
    WriteWord(RegFrequency, static_cast<uint16_t>(rate > 0xFFFF ? 0xFFFF : rate));
}

// Plays `length` bytes at `address` on the card, looping from loopStart to loopEnd
// when loopEnd > loopStart.
void StartVoice(uint8_t voice, uint32_t address, const KitInstrument& i, uint32_t rate) {
    const bool loops = i.LoopEnd > i.LoopStart;
    StopVoice(voice);
    WriteAddress(RegCurrentHigh, address);
    WriteAddress(RegLoopStartHigh, address + i.LoopStart);
    WriteAddress(RegEndHigh, address + (loops ? i.LoopEnd : i.Length));
    SetVoiceRate(voice, rate);
    SelectVoice(voice);
    WriteHigh(RegVoiceControl, loops ? VoiceLoop : 0);
}

// Where a voice is in what is heard now, read until two readings agree (the chip
// moves on between the two registers).
uint32_t VoiceAddress(uint8_t voice) {
    SelectVoice(voice);
    uint32_t address = ReadAddress(RegCurrentHigh);
    for (uint32_t again; (again = ReadAddress(RegCurrentHigh)) != address;) address = again;
    return address;
}

void SetMemoryAddress(uint32_t address) {
    WriteWord(RegDramLow, static_cast<uint16_t>(address));
    WriteHigh(RegDramHigh, static_cast<uint8_t>(address >> 16));
}

void Poke(uint32_t address, uint8_t value) {
    SetMemoryAddress(address);
    Out(DramData, value);
}

uint8_t Peek(uint32_t address) {
    SetMemoryAddress(address);
    return ReadPort(static_cast<uint16_t>(Port() + DramData));
}

// Holds the chip in reset and sees whether its sample memory keeps two bytes.
bool Probe() {
    WriteHigh(RegReset, 0);
    Poke(0, 0xAA);
    Poke(1, 0x55);
    return Peek(0) == 0xAA && Peek(1) == 0x55;
}

void CloseDevice() {
    if (!State.Initialised) return;
    ChannelsClose(&State.Channels);
    InstrumentsClear(&State.Instruments);
    WriteHigh(RegReset, 0);
    State.Initialised = false;
}

// ULTRASND gives the port, play DMA and GF1 IRQ; the card must answer there.
uint16_t Detect(uint16_t* found) {
    *found = 0;
    KitUltraSnd settings;
    if (!KitParseUltraSnd(DosGetEnv("ULTRASND"), &settings)) return 0;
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
    WriteHigh(RegActiveVoices, MinVoices - 1);
    WriteHigh(RegReset, 1);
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
    if (voices > MaxVoices) return ErrorInvalidArguments;
    if (uint16_t code = ChannelsOpen(&State.Channels, channels)) return code;
    for (uint16_t i = 0; i < channels; ++i) State.Channels.Items[i].CardVoice = static_cast<uint8_t>(i * State.VoicesPerChannel);
    WriteHigh(RegActiveVoices, static_cast<uint8_t>((voices < MinVoices ? MinVoices : voices) - 1));
    return 0;
}

uint16_t CloseChannels() {
    InterruptsOff guard;
    for (uint16_t i = 0; i < State.Channels.Count; ++i)
        for (uint8_t k = 0; k < State.VoicesPerChannel; ++k)
            StopVoice(static_cast<uint8_t>(i * State.VoicesPerChannel + k));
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
        StopVoice(c->CardVoice);
        c->CardVoice = static_cast<uint8_t>(c->CardVoice ^ 1);
    }
    c->InstrumentVolume = i->Volume;
    c->CardAddress = i->CardAddress;
    SetVoiceVolume(c->CardVoice, ChannelHeardVolume(c));
    SetVoicePan(c->CardVoice, State.Mono ? int8_t{0} : c->Panning);
    StartVoice(c->CardVoice, i->CardAddress, *i, rate);
    return 0;
}

uint16_t StopSound(uint16_t channel) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&State.Channels, channel);
    if (!c) return ErrorInvalidChannel;
    StopVoice(c->CardVoice);
    return 0;
}

uint16_t SetRate(uint16_t channel, uint32_t rate) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&State.Channels, channel);
    if (!c) return ErrorInvalidChannel;
    SetVoiceRate(c->CardVoice, rate);
    return 0;
}

uint16_t SetVolume(uint16_t channel, uint8_t volume) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&State.Channels, channel);
    if (!c) return ErrorInvalidChannel;
    ChannelSetVolume(c, volume);
    SetVoiceVolume(c->CardVoice, ChannelHeardVolume(c));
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
    *position = static_cast<uint16_t>(VoiceAddress(c->CardVoice) - c->CardAddress);
    return 0;
}

uint16_t SetPanning(uint16_t channel, int16_t panning) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&State.Channels, channel);
    if (!c) return ErrorInvalidChannel;
    ChannelSetPanning(c, panning);
    if (!State.Mono) SetVoicePan(c->CardVoice, c->Panning);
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
    if (address + length + 1 > DramBytes) {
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

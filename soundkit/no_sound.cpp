// The No Sound device: always found and silent, its channels and instruments kept and checked.
#include <iterator>
#include "soundkit/channels.h"
#include "soundkit/devices.h"
#include "soundkit/error_codes.h"
#include "soundkit/instruments.h"
#include "soundkit/interrupts_off.h"

// Always there and silent: channels and instruments are kept and checked, and no
// position ever moves.
namespace {

constexpr const char* CardNames[] = {"No Sound"};

struct NoSoundState {
    ChannelTable Channels;
    InstrumentTable Instruments;
};
NoSoundState State;

uint16_t Detect(uint16_t* found) {
    *found = 1;
    return 0;
}

uint16_t Init(uint16_t, uint16_t) { return 0; }

uint16_t Close() {
    InterruptsOff guard;
    ChannelsClose(&State.Channels);
    InstrumentsClear(&State.Instruments);
    return 0;
}

uint16_t OpenChannels(uint16_t channels) {
    InterruptsOff guard;
    return ChannelsOpen(&State.Channels, channels);
}

uint16_t CloseChannels() {
    InterruptsOff guard;
    ChannelsClose(&State.Channels);
    return 0;
}

uint16_t CheckChannel(uint16_t channel) {
    InterruptsOff guard;
    return ChannelFind(&State.Channels, channel) ? 0 : ErrorInvalidChannel;
}

uint16_t StartSound(uint16_t channel, uint32_t) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&State.Channels, channel);
    if (!c) return ErrorInvalidChannel;
    return InstrumentFind(&State.Instruments, c->Instrument) ? 0 : ErrorInvalidInstrument;
}

uint16_t StopSound(uint16_t channel) { return CheckChannel(channel); }
uint16_t SetRate(uint16_t channel, uint32_t) { return CheckChannel(channel); }
uint16_t SetVolume(uint16_t channel, uint8_t) { return CheckChannel(channel); }
uint16_t SetPanning(uint16_t channel, int16_t) { return CheckChannel(channel); }

uint16_t SetInstrument(uint16_t channel, uint16_t handle) {
    InterruptsOff guard;
    return ChannelSetInstrument(&State.Channels, &State.Instruments, channel, handle);
}

uint16_t GetPosition(uint16_t channel, uint16_t* position) {
    *position = 0;
    return CheckChannel(channel);
}

uint16_t AddInstrument(FarPtr sample, uint16_t sampleType, uint16_t length, uint16_t loopStart,
                       uint16_t loopEnd, uint8_t volume, uint16_t loop, uint16_t copy, uint16_t* handle) {
    InterruptsOff guard;
    return InstrumentAdd(&State.Instruments, sample, sampleType, length, loopStart, loopEnd, volume, loop, copy,
                         handle);
}

uint16_t Poll(uint16_t* flag) {
    *flag = 0;
    return 0;
}

}  // namespace

SoundDevice NoSoundDevice = {
    .SetupFlags = 0,
    .Port = 0,
    .Irq = 0,
    .Dma = 0,
    .CardType = 1,
    .NumCardTypes = std::size(CardNames),
    .OutputModes = 0,
    .CardTypeNames = CardNames,
    .NumPorts = 0,
    .Ports = nullptr,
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

// The DMA cards' shared operations: the ring, mixing ahead of the card, channels and detection.
#include "soundkit/dma_device.h"

#include "soundkit/error_codes.h"
#include "soundkit/interrupts_off.h"
#include "soundkit/memory.h"
#include "soundkit/timer.h"

namespace {

// How far ahead of the card's DMA position each poll mixes: the time to the next
// poll and 3 ms for a late one, in whole frames at the card's rate, at most half the
// ring (the other half is the card's).
constexpr Nanoseconds MixAheadTime = KitTimerPeriod + 3000000;

uint64_t LeadFrames(const DmaDevice* d) {
    uint64_t lead = (static_cast<uint64_t>(d->Rate) * MixAheadTime + 999999999) / 1000000000;
    uint64_t most = d->Mixer.RingFrames / 2;
    return lead > most ? most : lead;
}

// Frames the card has taken from the ring, and of those the frames heard.
uint64_t TakenFrames(DmaDevice* d) {
    return DmaRingBytesTaken(&d->Ring) / MixerFrameBytes(d->Mixer.Stereo, d->Mixer.SixteenBit);
}

uint64_t HeardFrames(DmaDevice* d) {
    const uint8_t frameBytes = MixerFrameBytes(d->Mixer.Stereo, d->Mixer.SixteenBit);
    const uint64_t taken = DmaRingBytesTaken(&d->Ring) / frameBytes,
                   unheard = DmaRingBytesUnheard(&d->Ring) / frameBytes;
    return taken > unheard ? taken - unheard : 0;
}

void CloseDevice(DmaDevice* d) {
    if (!d->Initialised) return;
    d->Card.Stop(d->Record->Port, d->Record->CardType, d->Mixer.SixteenBit);
    DmaRingStop(&d->Ring);
    ChannelsClose(&d->Channels);
    InstrumentsClear(&d->Instruments);
    KitFree(d->RingBlock);
    d->RingBlock = nullptr;
    d->Initialised = false;
}

// A change lands on the next frame to mix, but never on one the card took already
// (when polls came late).
uint64_t ChangeFrame(DmaDevice* d) {
    if (d->Initialised) MixerSkipTo(&d->Mixer, &d->Channels, TakenFrames(d));
    return d->Mixer.Mixed;
}

// Fills the ring from the card's DMA position to the lead ahead of it.
void MixAhead(DmaDevice* d) {
    uint64_t taken = TakenFrames(d);
    MixerSkipTo(&d->Mixer, &d->Channels, taken);
    MixerRun(&d->Mixer, &d->Channels, taken + LeadFrames(d));
}

void UpdateVolume(KitChannel* c) { c->Sound.Volume = ChannelHeardVolume(c); }

}  // namespace

uint16_t DmaChooseMode(uint16_t asked, uint16_t available) {
    bool stereo = (available & OutputStereo) && (asked == 0 || (asked & OutputStereo));
    bool sixteen = (available & Output16Bit) && (asked == 0 || (asked & Output16Bit) || !(asked & Output8Bit));
    return static_cast<uint16_t>((stereo ? OutputStereo : OutputMono) | (sixteen ? Output16Bit : Output8Bit));
}

uint16_t DmaInit(DmaDevice* d, uint16_t mixRate, uint16_t outputMode) {
    InterruptsOff guard;
    CloseDevice(d);
    uint16_t cardType;
    if (!d->Card.Probe(d->Record->Port, &cardType)) return ErrorHardwareFailure;
    // The record's card type stays as detection or the user left it: a value given
    // always wins, even one beyond the card's list.
    uint16_t mode = DmaChooseMode(outputMode, d->Card.ModesOf(d->Record->CardType));
    bool stereo = mode & OutputStereo, sixteen = mode & Output16Bit;
    if (uint16_t code = KitAllocate(DmaRingBytes, &d->RingBlock)) return code;
    const uint8_t channel = d->Card.ChannelOf(d->Record, sixteen);
    if (DmaRingCrossesPage(channel, KitPhysicalAddress(d->RingBlock), DmaRingBytes)) {
        // The controller's address wraps inside its page: the next block lies past it.
        void* next;
        uint16_t code = KitAllocate(DmaRingBytes, &next);
        KitFree(d->RingBlock);
        d->RingBlock = code ? nullptr : next;
        if (code) return code;
    }
    d->Rate = d->Card.RateOf(mixRate, d->Record->CardType, stereo, sixteen);
    uint8_t frameBytes = MixerFrameBytes(stereo, sixteen);
    d->Mixer = SoftwareMixer{FarPtr{static_cast<uint8_t*>(d->RingBlock), 0},
                             static_cast<uint16_t>(DmaRingBytes / frameBytes), stereo, sixteen, 0};
    MixerSilence(&d->Mixer);
    d->Initialised = true;
    DmaRingStart(&d->Ring, channel, KitPhysicalAddress(d->RingBlock),
                 static_cast<uint16_t>(d->Mixer.RingFrames * frameBytes));
    d->Card.Start(d->Record->Port, d->Record->CardType, d->Rate, stereo, sixteen);
    return 0;
}

uint16_t DmaClose(DmaDevice* d) {
    InterruptsOff guard;
    CloseDevice(d);
    return 0;
}

uint16_t DmaOpenChannels(DmaDevice* d, uint16_t channels) {
    InterruptsOff guard;
    return ChannelsOpen(&d->Channels, channels);
}

uint16_t DmaCloseChannels(DmaDevice* d) {
    InterruptsOff guard;
    ChannelsClose(&d->Channels);
    return 0;
}

uint16_t DmaStartSound(DmaDevice* d, uint16_t channel, uint32_t rate) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&d->Channels, channel);
    if (!c) return ErrorInvalidChannel;
    KitInstrument* i = InstrumentFind(&d->Instruments, c->Instrument);
    if (!i) return ErrorInvalidInstrument;
    c->InstrumentVolume = i->Volume;
    UpdateVolume(c);
    ResamplerStart(&c->Sound, i->Sample, 0x80, i->Length, i->LoopStart, i->LoopEnd, rate, d->Rate, ChangeFrame(d));
    // Mixed at once: a start the card reaches before the next poll (none yet, or a
    // late one) would otherwise be skipped over, and lose its attack.
    if (d->Initialised) MixAhead(d);
    return 0;
}

uint16_t DmaStopSound(DmaDevice* d, uint16_t channel) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&d->Channels, channel);
    if (!c) return ErrorInvalidChannel;
    ResamplerStop(&c->Sound, ChangeFrame(d));
    return 0;
}

uint16_t DmaSetRate(DmaDevice* d, uint16_t channel, uint32_t rate) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&d->Channels, channel);
    if (!c) return ErrorInvalidChannel;
    ResamplerSetRate(&c->Sound, rate, ChangeFrame(d));
    return 0;
}

uint16_t DmaSetVolume(DmaDevice* d, uint16_t channel, uint8_t volume) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&d->Channels, channel);
    if (!c) return ErrorInvalidChannel;
    ChannelSetVolume(c, volume);
    UpdateVolume(c);
    return 0;
}

uint16_t DmaSetInstrument(DmaDevice* d, uint16_t channel, uint16_t handle) {
    InterruptsOff guard;
    return ChannelSetInstrument(&d->Channels, &d->Instruments, channel, handle);
}

uint16_t DmaGetPosition(DmaDevice* d, uint16_t channel, uint16_t* position) {
    InterruptsOff guard;
    *position = 0;
    KitChannel* c = ChannelFind(&d->Channels, channel);
    if (!c) return ErrorInvalidChannel;
    *position = ResamplerPositionAt(&c->Sound, d->Initialised ? HeardFrames(d) : d->Mixer.Mixed);
    return 0;
}

uint16_t DmaSetPanning(DmaDevice* d, uint16_t channel, int16_t panning) {
    InterruptsOff guard;
    KitChannel* c = ChannelFind(&d->Channels, channel);
    if (!c) return ErrorInvalidChannel;
    ChannelSetPanning(c, panning);
    c->Sound.Panning = c->Panning;
    return 0;
}

uint16_t DmaAddInstrument(DmaDevice* d, FarPtr sample, uint16_t sampleType, uint16_t length,
                          uint16_t loopStart, uint16_t loopEnd, uint8_t volume, uint16_t loop,
                          uint16_t copy, uint16_t* handle) {
    InterruptsOff guard;
    return InstrumentAdd(&d->Instruments, sample, sampleType, length, loopStart, loopEnd, volume, loop, copy,
                         handle);
}

uint16_t DmaPoll(DmaDevice* d, uint16_t* flag) {
    InterruptsOff guard;
    *flag = 0;
    if (d->Initialised) MixAhead(d);
    return 0;
}

uint16_t DmaDetectAtListedPorts(DmaDevice* d, uint16_t* found) {
    *found = 0;
    InterruptsOff guard;
    SoundDevice* record = d->Record;
    for (uint16_t i = 0; i < record->NumPorts; ++i) {
        uint16_t cardType;
        if (d->Card.Probe(record->Ports[i], &cardType)) {
            record->Port = record->Ports[i];
            record->CardType = cardType;
            *found = 1;
            return 0;
        }
    }
    return 0;
}

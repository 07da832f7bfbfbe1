// What the Sound Blaster, Pro Audio Spectrum and Windows Sound System devices share.
#pragma once
#include <cstdint>
#include "soundkit/channels.h"
#include "soundkit/dma_ring.h"
#include "soundkit/instruments.h"
#include "soundkit/software_mixer.h"
#include "soundkit/sound_device.h"

// What the Sound Blaster, Pro Audio Spectrum and Windows Sound System devices share:
// the software mixer filling a DMA ring ahead of the card. Each device brings how
// its card is found and what rates and modes each card type can play.
struct DmaCard {
    // 1 when the card answers at `port`; sets the card type it reports.
    bool (*Probe)(uint16_t port, uint16_t* cardType);
    // Output modes (bits as the record's) a card type can play.
    uint16_t (*ModesOf)(uint16_t cardType);
    // The rate the card really plays when asked for `rate`.
    uint32_t (*RateOf)(uint32_t rate, uint16_t cardType, bool stereo, bool sixteenBit);
    // The DMA channel the card plays through.
    uint8_t (*ChannelOf)(const SoundDevice* record, bool sixteenBit);
    // Starts the card at `port` playing the ring through its channel at `rate` (one
    // RateOf gave), and stops it.
    void (*Start)(uint16_t port, uint16_t cardType, uint32_t rate, bool stereo, bool sixteenBit);
    void (*Stop)(uint16_t port, uint16_t cardType, bool sixteenBit);
};

// The device's state, guarded against the timer handler's polls with interrupts off.
struct DmaDevice {
    SoundDevice* Record;
    DmaCard Card;
    bool Initialised = false;
    uint32_t Rate = 0;  // the rate the card plays
    void* RingBlock = nullptr;
    DmaRing Ring{};
    SoftwareMixer Mixer{};
    ChannelTable Channels{};
    InstrumentTable Instruments{};
};

constexpr uint16_t DmaRingBytes = 16384;

// A device record's operations, on one DmaDevice.
uint16_t DmaInit(DmaDevice* d, uint16_t mixRate, uint16_t outputMode);
uint16_t DmaClose(DmaDevice* d);
uint16_t DmaOpenChannels(DmaDevice* d, uint16_t channels);
uint16_t DmaCloseChannels(DmaDevice* d);
uint16_t DmaStartSound(DmaDevice* d, uint16_t channel, uint32_t rate);
uint16_t DmaStopSound(DmaDevice* d, uint16_t channel);
uint16_t DmaSetRate(DmaDevice* d, uint16_t channel, uint32_t rate);
uint16_t DmaSetVolume(DmaDevice* d, uint16_t channel, uint8_t volume);
uint16_t DmaSetInstrument(DmaDevice* d, uint16_t channel, uint16_t handle);
uint16_t DmaGetPosition(DmaDevice* d, uint16_t channel, uint16_t* position);
uint16_t DmaSetPanning(DmaDevice* d, uint16_t channel, int16_t panning);
uint16_t DmaAddInstrument(DmaDevice* d, FarPtr sample, uint16_t sampleType, uint16_t length,
                          uint16_t loopStart, uint16_t loopEnd, uint8_t volume, uint16_t loop,
                          uint16_t copy, uint16_t* handle);
uint16_t DmaPoll(DmaDevice* d, uint16_t* flag);
// Looks for the card at each port of the record's list, in order; the first that
// answers gives the record its port and card type.
uint16_t DmaDetectAtListedPorts(DmaDevice* d, uint16_t* found);

// The output mode a card type plays for the one asked (0: the best it has); a
// missing 16-bit falls back to 8-bit and a missing stereo to mono.
uint16_t DmaChooseMode(uint16_t asked, uint16_t available);

// A record's operations bound to the device `D`.
template <DmaDevice* D>
struct DmaOperations {
    static uint16_t Init(uint16_t r, uint16_t m) { return DmaInit(D, r, m); }
    static uint16_t Close() { return DmaClose(D); }
    static uint16_t OpenChannels(uint16_t n) { return DmaOpenChannels(D, n); }
    static uint16_t CloseChannels() { return DmaCloseChannels(D); }
    static uint16_t StartSound(uint16_t c, uint32_t r) { return DmaStartSound(D, c, r); }
    static uint16_t StopSound(uint16_t c) { return DmaStopSound(D, c); }
    static uint16_t SetRate(uint16_t c, uint32_t r) { return DmaSetRate(D, c, r); }
    static uint16_t SetVolume(uint16_t c, uint8_t v) { return DmaSetVolume(D, c, v); }
    static uint16_t SetInstrument(uint16_t c, uint16_t h) { return DmaSetInstrument(D, c, h); }
    static uint16_t GetPosition(uint16_t c, uint16_t* p) { return DmaGetPosition(D, c, p); }
    static uint16_t SetPanning(uint16_t c, int16_t p) { return DmaSetPanning(D, c, p); }
    static uint16_t AddInstrument(FarPtr s, uint16_t t, uint16_t l, uint16_t ls, uint16_t le, uint8_t v,
                                  uint16_t lf, uint16_t cf, uint16_t* h) {
        return DmaAddInstrument(D, s, t, l, ls, le, v, lf, cf, h);
    }
    static uint16_t Poll(uint16_t* f) { return DmaPoll(D, f); }
    static uint16_t DetectAtListedPorts(uint16_t* found) { return DmaDetectAtListedPorts(D, found); }

    // The record: the card's fields as given, `detect` and the DMA operations.
    static constexpr SoundDevice Record(SoundDevice fields, uint16_t (*detect)(uint16_t* found)) {
        fields.DeviceDetect = detect;
        fields.DeviceInit = Init;
        fields.DeviceClose = Close;
        fields.DeviceOpenChannels = OpenChannels;
        fields.DeviceCloseChannels = CloseChannels;
        fields.DeviceStartSound = StartSound;
        fields.DeviceStopSound = StopSound;
        fields.DeviceSetRate = SetRate;
        fields.DeviceSetVolume = SetVolume;
        fields.DeviceSetInstrument = SetInstrument;
        fields.DeviceGetPosition = GetPosition;
        fields.DeviceSetPanning = SetPanning;
        fields.DeviceAddInstrument = AddInstrument;
        fields.DevicePoll = Poll;
        return fields;
    }
};

// The kit's record of one card family: resources, setup and output bits, and its operations.
#pragma once
#include <cstdint>
#include "pc/far_pointer.h"

// What a user may set of a card (the record's setup flags).
enum : uint16_t {
    SetupPort = 1 << 0,
    SetupIrq = 1 << 1,
    SetupDma = 1 << 2,
    SetupMixRate = 1 << 3,
    SetupOutputMode = 1 << 4,
};

// Output-mode bits; a mode is one of mono and stereo with one of 8-bit and 16-bit.
enum : uint16_t {
    OutputMono = 1 << 0,
    OutputStereo = 1 << 1,
    Output8Bit = 1 << 2,
    Output16Bit = 1 << 3,
};

// The kit's record for one card family. Operations return 0 or an error code.
struct SoundDevice {
    uint16_t SetupFlags;   // Setup bits
    uint16_t Port;
    uint8_t Irq;
    uint8_t Dma;
    uint16_t CardType;     // from 1
    uint16_t NumCardTypes;
    uint16_t OutputModes;  // Output bits
    const char* const* CardTypeNames;
    uint16_t NumPorts;
    const uint16_t* Ports;

    uint16_t (*DeviceDetect)(uint16_t* found) = nullptr;
    uint16_t (*DeviceInit)(uint16_t mixRate, uint16_t outputMode) = nullptr;
    uint16_t (*DeviceClose)() = nullptr;
    uint16_t (*DeviceOpenChannels)(uint16_t channels) = nullptr;
    uint16_t (*DeviceCloseChannels)() = nullptr;
    uint16_t (*DeviceStartSound)(uint16_t channel, uint32_t rate) = nullptr;
    uint16_t (*DeviceStopSound)(uint16_t channel) = nullptr;
    uint16_t (*DeviceSetRate)(uint16_t channel, uint32_t rate) = nullptr;
    uint16_t (*DeviceSetVolume)(uint16_t channel, uint8_t volume) = nullptr;
    uint16_t (*DeviceSetInstrument)(uint16_t channel, uint16_t handle) = nullptr;
    uint16_t (*DeviceGetPosition)(uint16_t channel, uint16_t* position) = nullptr;
    uint16_t (*DeviceSetPanning)(uint16_t channel, int16_t panning) = nullptr;
    uint16_t (*DeviceAddInstrument)(FarPtr sample, uint16_t sampleType, uint16_t length,
                                    uint16_t loopStart, uint16_t loopEnd, uint8_t volume,
                                    uint16_t loop, uint16_t copy, uint16_t* handle) = nullptr;
    uint16_t (*DevicePoll)(uint16_t* flag) = nullptr;
};

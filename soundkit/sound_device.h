#pragma once
#include <cstdint>
#include "platform/far_pointer.h"

// The kit's record for one card family. Operations return 0 or an error code.
struct SoundDevice {
    uint16_t SetupFlags;   // bit 0 port, 1 IRQ, 2 DMA, 3 mixing rate, 4 output mode
    uint16_t Port;
    uint8_t Irq;
    uint8_t Dma;
    uint16_t CardType;     // from 1
    uint16_t NumCardTypes;
    uint16_t OutputModes;  // bit 0 mono, 1 stereo, 2 8-bit, 3 16-bit
    const char* const* CardTypeNames;
    uint16_t NumPorts;
    const uint16_t* Ports;

    uint16_t (*DeviceDetect)(uint16_t* found);
    uint16_t (*DeviceInit)(uint16_t mixRate, uint16_t outputMode);
    uint16_t (*DeviceClose)();
    uint16_t (*DeviceOpenChannels)(uint16_t channels);
    uint16_t (*DeviceCloseChannels)();
    uint16_t (*DeviceStartSound)(uint16_t channel, uint32_t rate);
    uint16_t (*DeviceStopSound)(uint16_t channel);
    uint16_t (*DeviceSetRate)(uint16_t channel, uint32_t rate);
    uint16_t (*DeviceSetVolume)(uint16_t channel, uint8_t volume);
    uint16_t (*DeviceSetInstrument)(uint16_t channel, uint16_t handle);
    uint16_t (*DeviceGetPosition)(uint16_t channel, uint16_t* position);
    uint16_t (*DeviceSetPanning)(uint16_t channel, int16_t panning);
    uint16_t (*DeviceAddInstrument)(FarPtr sample, uint16_t sampleType, uint16_t length,
                                    uint16_t loopStart, uint16_t loopEnd, uint8_t volume,
                                    uint16_t loop, uint16_t copy, uint16_t* handle);
    uint16_t (*DevicePoll)(uint16_t* flag);
};

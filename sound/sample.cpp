// Samples converted in place, by running sum or offset, and registered as instruments.
#include "sound/sample.h"

#include "pc/trace.h"
#include "sound/sound_layer.h"

namespace {
constexpr uint16_t EightBitSample = 1;
constexpr uint8_t FullVolume = 64;
constexpr uint16_t PlayInPlace = 0;

uint16_t Register(FarPtr data, uint16_t length, uint16_t loopStart, bool loop, bool delta,
                  uint8_t startValue) {
    uint8_t sum = startValue;
    for (uint16_t i = 0; i < length; ++i) {
        uint8_t& byte = FarByte(data, i);
        if (delta) {
            sum = static_cast<uint8_t>(sum + byte);
            byte = sum;
        } else {
            byte = static_cast<uint8_t>(byte + startValue);
        }
    }

    uint16_t handle = 0;
    CheckSound(static_cast<int16_t>(SoundCurrentDevice->DeviceAddInstrument(
        data, EightBitSample, length, loopStart, loop ? length : 0, FullVolume,
        loop ? 1 : 0, PlayInPlace, &handle)));
    return handle;
}
}  // namespace

uint16_t SampleCreate(FarPtr data, uint16_t length, uint16_t loopStart, bool loop,
                      bool delta, uint8_t startValue) {
    uint16_t handle = SoundActive ? Register(data, length, loopStart, loop, delta, startValue) : 0;
    Trace("SampleCreate %u %u %d %d %u -> %u", length, loopStart, loop, delta, startValue, handle);
    return handle;
}

// The channel calls passed to the current device, rates raised to 16 Hz and values clamped.
#include "sound/channel.h"

#include <algorithm>

#include "pc/trace.h"
#include "sound/sound_layer.h"

namespace {
constexpr uint16_t LowestRate = 16;

void Check(uint16_t code) { CheckSound(static_cast<int16_t>(code)); }

uint32_t PlayableRate(uint16_t rate) { return std::max(rate, LowestRate); }
}  // namespace

void ChannelPlay(uint16_t channel, uint16_t handle, uint16_t rate, uint8_t volume) {
    Trace("ChannelPlay %u %u %u %u", channel, handle, rate, volume);
    if (!SoundActive) return;
    Check(SoundCurrentDevice->DeviceSetInstrument(channel, handle));
    Check(SoundCurrentDevice->DeviceSetVolume(channel, volume));
    Check(SoundCurrentDevice->DeviceStartSound(channel, PlayableRate(rate)));
}

void ChannelVolume(uint16_t channel, int16_t volume) {
    Trace("ChannelVolume %u %d", channel, volume);
    uint8_t clamped = static_cast<uint8_t>(std::clamp<int16_t>(volume, 0, 64));
    if (SoundActive) Check(SoundCurrentDevice->DeviceSetVolume(channel, clamped));
}

void ChannelRate(uint16_t channel, uint16_t rate) {
    Trace("ChannelRate %u %u", channel, rate);
    if (SoundActive) Check(SoundCurrentDevice->DeviceSetRate(channel, PlayableRate(rate)));
}

void ChannelPanning(uint16_t channel, int16_t panning) {
    Trace("ChannelPanning %u %d", channel, panning);
    int16_t clamped = std::clamp<int16_t>(panning, -64, 64);
    if (SoundActive) Check(SoundCurrentDevice->DeviceSetPanning(channel, clamped));
}

uint16_t ChannelPosition(uint16_t channel) {
    uint16_t position = 0;
    if (SoundActive) Check(SoundCurrentDevice->DeviceGetPosition(channel, &position));
    Trace("ChannelPosition %u -> %u", channel, position);
    return position;
}

void ChannelStop(uint16_t channel) {
    Trace("ChannelStop %u", channel);
    if (!SoundActive) return;
    Check(SoundCurrentDevice->DeviceStopSound(channel));
    Check(SoundCurrentDevice->DeviceSetVolume(channel, 0));
}

// Playing, steering and stopping samples on the channels the layer opened.
#pragma once
#include <cstdint>

// Playback on the channels SoundOpenChannels opened (0 up to their number minus 1;
// the kit stops the program with "Invalid channel number" beyond). While sound is
// not active each does nothing and ChannelPosition reads 0. Rates below 16 Hz are
// raised to 16; volumes are 0..64, panning -64 (left) to 64 (right).

// Starts the sample from its first byte. The volume goes to the kit as given.
void ChannelPlay(uint16_t channel, uint16_t handle, uint16_t rate, uint8_t volume);
void ChannelVolume(uint16_t channel, int16_t volume);
void ChannelRate(uint16_t channel, uint16_t rate);
void ChannelPanning(uint16_t channel, int16_t panning);
// Byte offset of the position being heard; drops back when a loop starts again.
uint16_t ChannelPosition(uint16_t channel);
// Stops the channel and leaves its volume at 0.
void ChannelStop(uint16_t channel);

// A device's open channels in the kit's memory, and the checks on a channel and its instrument.
#pragma once
#include <cstdint>
#include "soundkit/channel_levels.h"
#include "soundkit/instruments.h"
#include "soundkit/resampler.h"

// A device's open channels, in the kit's memory.
struct KitChannel {
    uint16_t Instrument;  // handle set for the next start, 0 none
    uint8_t Volume;       // 0..64
    int8_t Panning;       // -64..64
    uint8_t InstrumentVolume;  // of the sound started last
    uint8_t CardVoice;    // a card's voice that plays the channel
    uint32_t CardAddress;  // where the sound started last lies in a card's memory
    Resampler Sound;      // a software-mixed channel's sound
};

constexpr uint16_t KitMaxChannels = 32;

struct ChannelTable {
    KitChannel* Items;
    uint16_t Count;
};

// Opens `count` channels at full volume, centred, no instrument (closing any open
// before): 0, ErrorInvalidArguments for 0 or more than KitMaxChannels, or
// ErrorOutOfConventionalMemory.
uint16_t ChannelsOpen(ChannelTable* table, uint16_t count);
void ChannelsClose(ChannelTable* table);
// The channel, or nullptr when it is not below the number open.
KitChannel* ChannelFind(ChannelTable* table, uint16_t channel);
// A channel's volume and panning as the kit's limits keep them (channel_levels.h),
// and what it sounds at: its volume scaled by its sound's own.
void ChannelSetVolume(KitChannel* channel, uint8_t volume);
void ChannelSetPanning(KitChannel* channel, int16_t panning);
uint8_t ChannelHeardVolume(const KitChannel* channel);

// Sets the instrument a channel's next start plays: 0, ErrorInvalidChannel, or
// ErrorInvalidInstrument for a handle never issued.
uint16_t ChannelSetInstrument(ChannelTable* table, InstrumentTable* instruments, uint16_t channel,
                              uint16_t handle);

// A device's channels opened in kit memory and closed, looked up, and given instruments.
#include "soundkit/channels.h"

#include "soundkit/error_codes.h"
#include "soundkit/memory.h"

uint16_t ChannelsOpen(ChannelTable* table, uint16_t count) {
    ChannelsClose(table);
    if (count == 0 || count > KitMaxChannels) return ErrorInvalidArguments;
    void* block;
    if (uint16_t code = KitAllocate(static_cast<uint32_t>(count) * sizeof(KitChannel), &block)) return code;
    table->Items = static_cast<KitChannel*>(block);
    table->Count = count;
    // The kit's memory comes zeroed: no instrument, every sound silent.
    for (uint16_t i = 0; i < count; ++i) {
        KitChannel& c = table->Items[i];
        c.Volume = KitFullVolume;
        c.InstrumentVolume = KitFullVolume;
        c.CardVoice = static_cast<uint8_t>(i);
    }
    return 0;
}

void ChannelsClose(ChannelTable* table) {
    if (table->Items) KitFree(table->Items);
    table->Items = nullptr;
    table->Count = 0;
}

KitChannel* ChannelFind(ChannelTable* table, uint16_t channel) {
    return channel < table->Count ? &table->Items[channel] : nullptr;
}

void ChannelSetVolume(KitChannel* channel, uint8_t volume) { channel->Volume = KitClampVolume(volume); }

void ChannelSetPanning(KitChannel* channel, int16_t panning) { channel->Panning = KitClampPanning(panning); }

uint8_t ChannelHeardVolume(const KitChannel* channel) {
    return KitHeardVolume(channel->Volume, channel->InstrumentVolume);
}

uint16_t ChannelSetInstrument(ChannelTable* table, InstrumentTable* instruments, uint16_t channel,
                              uint16_t handle) {
    KitChannel* c = ChannelFind(table, channel);
    if (!c) return ErrorInvalidChannel;
    if (!InstrumentFind(instruments, handle)) return ErrorInvalidInstrument;
    c->Instrument = handle;
    return 0;
}

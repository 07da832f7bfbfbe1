// The kit's global option switches: VDS, and UltraSound voices per channel.
#pragma once

// The kit's global option switches.
struct KitOptionSwitches {
    // Lock DMA buffers through Virtual DMA Services when a memory manager offers
    // them. The emulated PC runs no such manager, so buffers are plain memory.
    bool UseVds;
    // One UltraSound voice per channel; off: two, a fresh one at each start while
    // the one before falls silent.
    bool OneUltraSoundVoicePerChannel;
};

extern KitOptionSwitches KitOptions;

// Back to the kit's defaults: VDS used when present, one voice per channel.
void KitSetDefaultOptions();

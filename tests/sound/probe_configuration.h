// What the sound probe shares with the file that fits its form of the layer.
#pragma once
#include <cstdint>
#include "soundkit/sound_device.h"

void PrintRecord(const char* label, const SoundDevice* device);
int16_t Number(const char* text);

// key=value words (device, port, irq, dma, type) set the layer's configuration; the
// record named is shown before SoundInit. The UltraSound form has no configuration
// and takes none.
void Configure(int count, char** words);

// The probe's configuration words for the full form of the sound layer.
#include <cstring>
#include <string_view>

#include "sound/sound_config.h"
#include "soundkit/device_list.h"
#include "tests/sound/probe_configuration.h"

void Configure(int count, char** words) {
    for (int i = 0; i < count; ++i) {
        const char* eq = std::strchr(words[i], '=');
        if (eq == nullptr) continue;
        int16_t value = Number(eq + 1);
        std::string_view key(words[i], static_cast<size_t>(eq - words[i]));
        if (key == "device") SoundDeviceNumber = value;
        if (key == "port") SoundPort = value;
        if (key == "irq") SoundIrq = value;
        if (key == "dma") SoundDma = value;
        if (key == "type") SoundCardType = value;
    }
    if (SoundDeviceNumber >= 0 && SoundDeviceNumber < KitDeviceCount)
        PrintRecord("before", KitDevices[SoundDeviceNumber]);
}

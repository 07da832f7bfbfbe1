// The layer of the UltraSound-only build: no configuration, no detection among
// devices, no timer (intro control polls the device once per frame), and numbered
// error lines instead of texts.
#include "sound/sound_layer.h"
#include "sound/sound_progress.h"

#include <cstdio>

#include "pc/trace.h"
#include "soundkit/device_list.h"

namespace {
[[noreturn]] void EndWithNumberedLine(const char* prefix, int16_t code) {
    char line[32];
    std::snprintf(line, sizeof line, "%s%d", prefix, code);
    SoundEndWithLine(line);
}
}  // namespace

void SoundSetDefaults() {
    Trace("SoundSetDefaults");
    SoundDeviceInitialised = false;
    SoundChannelsOpen = false;
    SoundCurrentDevice = nullptr;
}

void SoundInit() {
    Trace("SoundInit");
    if (SoundActive) return;
    SoundActive = true;
    SoundDevice* ultraSound = KitDevices[0];
    uint16_t found = 0;
    SoundFailOn(ultraSound->DeviceDetect(&found));
    SoundCurrentDevice = ultraSound;
    SoundFailOn(ultraSound->DeviceInit(44100, 0));
    SoundDeviceInitialised = true;
}

void SoundClose() {
    Trace("SoundClose");
    SoundActive = false;
    if (SoundChannelsOpen) {
        SoundFailClosingOn(SoundCurrentDevice->DeviceCloseChannels());
        SoundChannelsOpen = false;
    }
    if (SoundDeviceInitialised) {
        SoundFailClosingOn(SoundCurrentDevice->DeviceClose());
        SoundDeviceInitialised = false;
        SoundCurrentDevice = nullptr;
    }
}

void SoundFramePoll() { SoundPoll(); }

void SoundError(int16_t code) {
    Trace("SoundError %d", code);
    SoundClose();
    EndWithNumberedLine("midas error ", code);
}

void SoundUninitError(int16_t code) {
    Trace("SoundUninitError %d", code);
    SoundActive = false;
    EndWithNumberedLine("midas uninit error ", code);
}

void SoundSetupIfAsked(int) {}

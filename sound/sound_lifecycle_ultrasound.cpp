// The layer of the UltraSound-only build: no configuration, no detection among
// devices, no timer (intro control polls the device once per frame), and numbered
// error lines instead of texts.
#include "sound/sound_layer.h"
#include "sound/sound_progress.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "pc/trace.h"
#include "soundkit/device_list.h"

namespace {
[[noreturn]] void EndWithNumberedLine(const char* prefix, int16_t code) {
    // Formatted here, not through the C library's printf, which writes to files.
    // Room for the longest 16-bit number ("-32768") and the terminating zero.
    char line[32] = {};
    const size_t length = std::min(std::strlen(prefix), sizeof line - 7);
    std::memcpy(line, prefix, length);
    std::to_chars(line + length, line + sizeof line - 1, code);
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

// What both forms of the layer share: its state, opening channels, polling, the end at an error.
#include "sound/sound_layer.h"
#include "sound/sound_progress.h"

#include "pc/dos_exit.h"
#include "pc/dos_output.h"
#include "pc/trace.h"
#include "pc/video_bios.h"
#include "soundkit/error_codes.h"

bool SoundActive = false;
SoundDevice* SoundCurrentDevice = nullptr;
bool SoundDeviceInitialised = false;
bool SoundChannelsOpen = false;

void SoundOpenChannels(uint16_t channels) {
    Trace("SoundOpenChannels %u", channels);
    // Without a device (SoundInit never ran, or SoundClose came first) there is no
    // card to open channels on.
    if (SoundCurrentDevice == nullptr) SoundError(ErrorHardwareFailure);
    SoundFailOn(SoundCurrentDevice->DeviceOpenChannels(channels));
    SoundChannelsOpen = true;
}

void SoundPoll() {
    Trace("DevicePoll");
    if (SoundCurrentDevice == nullptr) return;
    uint16_t flag = 0;
    SoundCurrentDevice->DevicePoll(&flag);
}

void CheckSound(int16_t code) {
    if (code > 0) SoundError(code);
}

void SoundFailOn(uint16_t code) {
    if (code != 0) SoundError(static_cast<int16_t>(code));
}

void SoundFailClosingOn(uint16_t code) {
    if (code != 0) SoundUninitError(static_cast<int16_t>(code));
}

void SoundEndWithLine(const char* line) {
    SetVideoMode(TextMode03h);
    DosWriteString(line);
    DosWriteString("\n");
    DosExit(0);
}

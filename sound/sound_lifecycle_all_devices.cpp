// The layer of the full build: every kit device, chosen by the configuration or by
// detection, with the kit's timer interrupt doing the device's periodic work.
#include "sound/error_messages.h"
#include "sound/sound_config.h"
#include "sound/sound_layer.h"
#include "sound/sound_progress.h"
#include "sound/sound_setup.h"

#include "pc/trace.h"
#include "soundkit/device_list.h"
#include "soundkit/error_codes.h"
#include "soundkit/options.h"
#include "soundkit/timer.h"

int16_t SoundDeviceNumber = -1;
int16_t SoundCardType = -1;
int16_t SoundPort = -1;
int16_t SoundIrq = -1;
int16_t SoundDma = -1;
uint16_t SoundMixRate = 44100;
uint16_t SoundOutputMode = 0;

namespace {
bool TimerHooked = false;
bool TimerPolling = false;
}  // namespace

void SoundSetDefaults() {
    Trace("SoundSetDefaults");
    TimerHooked = false;
    TimerPolling = false;
    SoundDeviceInitialised = false;
    SoundChannelsOpen = false;
    SoundDeviceNumber = -1;
    SoundCardType = -1;
    SoundPort = -1;
    SoundIrq = -1;
    SoundDma = -1;
    SoundMixRate = 44100;
    SoundOutputMode = 0;
    SoundCurrentDevice = nullptr;
    KitSetDefaultOptions();
}

void SoundDetect() {
    Trace("SoundDetect");
    SoundCurrentDevice = nullptr;
    for (uint16_t number = 0; number < KitDeviceCount && SoundCurrentDevice == nullptr;
         ++number) {
        uint16_t found = 0;
        SoundFailOn(KitDevices[number]->DeviceDetect(&found));
        if (found == 1) {
            SoundDeviceNumber = static_cast<int16_t>(number);
            SoundCurrentDevice = KitDevices[number];
        }
    }
}

void SoundInit() {
    Trace("SoundInit");
    if (SoundActive) return;
    SoundActive = true;

    if (SoundDeviceNumber == -1) {
        SoundDetect();
    } else if (SoundDeviceNumber >= 0 && SoundDeviceNumber < KitDeviceCount) {
        SoundCurrentDevice = KitDevices[SoundDeviceNumber];
        // With nothing given, let the record learn the card's resources first.
        if (SoundPort == -1 && SoundIrq == -1 && SoundDma == -1) {
            uint16_t found = 0;
            SoundFailOn(SoundCurrentDevice->DeviceDetect(&found));
        }
    } else {
        // A device number that names no record leaves no device to drive.
        SoundCurrentDevice = nullptr;
    }
    if (SoundCurrentDevice == nullptr) SoundError(ErrorHardwareFailure);

    // After detection, so that a value given always wins.
    SoundDevice& device = *SoundCurrentDevice;
    if (SoundPort != -1) device.Port = static_cast<uint16_t>(SoundPort);
    if (SoundIrq != -1) device.Irq = static_cast<uint8_t>(SoundIrq);
    if (SoundDma != -1) device.Dma = static_cast<uint8_t>(SoundDma);
    if (SoundCardType != -1) device.CardType = static_cast<uint16_t>(SoundCardType);

    if (!TimerHooked) {
        SoundFailOn(TimerHook());
        TimerHooked = true;
    }
    SoundFailOn(device.DeviceInit(SoundMixRate, SoundOutputMode));
    SoundDeviceInitialised = true;
    if (!TimerPolling) {
        SoundFailOn(TimerStartDevice(SoundCurrentDevice));
        TimerPolling = true;
    }
}

void SoundClose() {
    Trace("SoundClose");
    SoundActive = false;
    if (SoundChannelsOpen) {
        SoundFailClosingOn(SoundCurrentDevice->DeviceCloseChannels());
        SoundChannelsOpen = false;
    }
    if (TimerPolling) {
        SoundFailClosingOn(TimerStopDevice());
        TimerPolling = false;
    }
    if (SoundDeviceInitialised) {
        SoundFailClosingOn(SoundCurrentDevice->DeviceClose());
        SoundDeviceInitialised = false;
        SoundCurrentDevice = nullptr;
    }
    if (TimerHooked) {
        uint16_t code = TimerUnhook();
        // Tried once; a failed unhook is reported, never repeated.
        TimerHooked = false;
        SoundFailClosingOn(code);
    }
}

// The kit's timer interrupt polls the device.
void SoundFramePoll() {}

void SoundError(int16_t code) {
    Trace("SoundError %d", code);
    SoundClose();
    SoundEndWithLine(SoundErrorMessage(code));
}

void SoundUninitError(int16_t code) {
    Trace("SoundUninitError %d", code);
    SoundActive = false;
    // The remaining close steps are skipped, but the timer interrupt goes back to
    // its owner: the program is ending, and the kit's handler must not outlive it.
    if (TimerHooked) {
        TimerHooked = false;
        TimerUnhook();
    }
    SoundEndWithLine(SoundErrorMessage(code));
}

void SoundSetupIfAsked(int argumentCount) {
    if (argumentCount > 0) SoundSetup();
}

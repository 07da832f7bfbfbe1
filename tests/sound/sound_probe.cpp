// Runs one scenario of the sound layer as a whole program, on the headless PC, so
// that a test can check what the program wrote and how it ended. Built once per
// form of the layer.
//
//   sound_probe init [device=N] [port=N] [irq=N] [dma=N] [type=N]   (full form only)
//   sound_probe init-twice | close-twice
//   sound_probe error CODE | uninit-error CODE | check CODE
//   sound_probe channel N         two channels open, then ChannelVolume(N, 10)
//   sound_probe play              a looping tone; prints whether its position moves
//   sound_probe empty-sample      SampleCreate with a length of 0
//
// Lines starting with "record" describe the current device; the last line, "exit
// mode M timer T", tells the display mode and who holds the timer interrupt when
// the program ended.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/clock.h"
#include "pc/dos_exit.h"
#include "pc/dos_memory.h"
#include "host/host_start.h"
#include "cards/sound_cards.h"
#include "host/sound_setup.h"
#include "pc/timer_interrupt.h"
#include "pc/vga.h"
#include "pc/video_bios.h"
#include "sound/channel.h"
#include "sound/sample.h"
#include "sound/sound_layer.h"
#include "soundkit/device_list.h"
#include "tests/sound/probe_configuration.h"

namespace {

void PrintExitState() {
    std::printf("exit mode %X timer %s\n", VgaMode(),
                GetTimerVector() == nullptr ? "bios" : "hooked");
    std::fflush(stdout);
}

int DeviceNumber(const SoundDevice* device) {
    for (uint16_t n = 0; n < KitDeviceCount; ++n)
        if (KitDevices[n] == device) return n;
    return -1;
}


void PlayTone() {
    uint16_t segment = 0;
    if (!DosAllocate(4, &segment)) DosExit(1);
    FarPtr tone = DosSegment(segment);
    for (uint16_t i = 0; i < 64; ++i) FarByte(tone, i) = i < 32 ? 0x40 : 0xC0;
    uint16_t handle = SampleCreate(tone, 64, 0, true, false, 0);
    ChannelPlay(0, handle, 8000, 64);
    uint16_t first = ChannelPosition(0);
    bool moved = false;
    for (int step = 0; step < 50 && !moved; ++step) {
        ClockWaitUntil(ClockNow() + 10'000'000);
        moved = ChannelPosition(0) != first;
    }
    std::printf("position %s\n", moved ? "moves" : "stays");
}

}  // namespace

void PrintRecord(const char* label, const SoundDevice* device) {
    if (device == nullptr) {
        std::printf("record %s none\n", label);
        return;
    }
    std::printf("record %s device %d port %X irq %d dma %d type %d\n", label,
                DeviceNumber(device), device->Port, device->Irq, device->Dma,
                device->CardType);
}

int16_t Number(const char* text) {
    return static_cast<int16_t>(std::strtol(text, nullptr, 0));
}

int main(int argc, char** argv) {
    HostStart(argc, argv);
    std::string error;
    if (!SoundCardsConfigure(std::getenv("RETRACE_CARDS"), nullptr, true, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    AtDosExit(PrintExitState);
    // Graphics mode, so that an error's return to text mode shows.
    SetVideoMode(GraphicsMode13h);
    if (argc < 2) DosExit(1);
    const char* scenario = argv[1];
    int16_t argument = argc > 2 ? Number(argv[2]) : 0;

    SoundSetDefaults();
    if (!std::strcmp(scenario, "init")) {
        Configure(argc - 2, argv + 2);
        SoundInit();
        PrintRecord("after", SoundCurrentDevice);
        SoundClose();
        PrintRecord("closed", SoundCurrentDevice);
    } else if (!std::strcmp(scenario, "init-twice")) {
        SoundInit();
        const SoundDevice* first = SoundCurrentDevice;
        SoundInit();
        std::printf("second init %s\n", SoundCurrentDevice == first ? "kept" : "changed");
        SoundOpenChannels(2);
        SoundClose();
        SoundInit();
        SoundOpenChannels(2);
        PrintRecord("again", SoundCurrentDevice);
        SoundClose();
    } else if (!std::strcmp(scenario, "close-twice")) {
        SoundClose();
        SoundClose();
        std::printf("closed twice before init\n");
        SoundInit();
        SoundOpenChannels(2);
        SoundClose();
        SoundClose();
        std::printf("closed twice after init\n");
    } else if (!std::strcmp(scenario, "error")) {
        SoundError(argument);
    } else if (!std::strcmp(scenario, "uninit-error")) {
        SoundInit();
        SoundOpenChannels(2);
        SoundUninitError(argument);
    } else if (!std::strcmp(scenario, "check")) {
        SoundInit();
        CheckSound(argument);
        std::printf("continued\n");
        SoundClose();
    } else if (!std::strcmp(scenario, "channel")) {
        SoundInit();
        SoundOpenChannels(2);
        ChannelVolume(static_cast<uint16_t>(argument), 10);
        std::printf("continued\n");
        SoundClose();
    } else if (!std::strcmp(scenario, "empty-sample")) {
        SoundInit();
        uint16_t segment = 0;
        if (!DosAllocate(1, &segment)) DosExit(1);
        SampleCreate(DosSegment(segment), 0, 0, false, false, 0x80);
        std::printf("continued\n");
        SoundClose();
    } else if (!std::strcmp(scenario, "play")) {
        SoundInit();
        SoundOpenChannels(2);
        PlayTone();
        SoundClose();
    } else {
        std::printf("unknown scenario\n");
    }
    std::fflush(stdout);
    DosExit(0);
}

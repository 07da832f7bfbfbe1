// A freshly powered PC with the cards given and the kit's records as built, for the kit tests.
#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "pc/clock.h"
#include "pc/pc_reset.h"
#include "host/audio_output.h"
#include "cards/sound_cards.h"
#include "host/sound_setup.h"
#include "soundkit/device_list.h"
#include "soundkit/options.h"
#include "soundkit/timer.h"

// A freshly powered PC with the cards given, the kit's records as built, and a
// 64 KB block to hold test samples (the kit reads samples through 16-bit offsets).
class KitTest : public ::testing::Test {
protected:
    void SetUp() override { PowerUp("gus,pas,wss,sb", true); }

    // ULTRASND and BLASTER as the host sets them when the PC powers up (nullptr: unset).
    void PowerUp(const char* cards, bool virtualTime, const char* wav = nullptr, const char* ultraSnd = nullptr,
                 const char* blaster = nullptr) {
        ultraSnd ? setenv("ULTRASND", ultraSnd, 1) : unsetenv("ULTRASND");
        blaster ? setenv("BLASTER", blaster, 1) : unsetenv("BLASTER");
        PcReset(virtualTime, 448);
        std::string error;
        ASSERT_TRUE(SoundCardsConfigure(cards, wav, virtualTime, &error)) << error;
        KitSetDefaultOptions();
        if (Saved.empty())
            for (uint16_t i = 0; i < KitDeviceCount; ++i) Saved.push_back(*KitDevices[i]);
    }

    void TearDown() override {
        TimerStopDevice();
        TimerUnhook();
        for (uint16_t i = 0; i < KitDeviceCount; ++i) KitDevices[i]->DeviceClose();
        SoundCardsShutdown();
        for (uint16_t i = 0; i < Saved.size(); ++i) *KitDevices[i] = Saved[i];
        unsetenv("ULTRASND");
        unsetenv("BLASTER");
        KitSetDefaultOptions();
    }

    // Search order as the sound layer runs it: the first device found.
    static int Detect() {
        for (uint16_t i = 0; i < KitDeviceCount; ++i) {
            uint16_t found = 0;
            EXPECT_EQ(KitDevices[i]->DeviceDetect(&found), 0);
            if (found == 1) return i;
        }
        return -1;
    }

    // A sample of `length` bytes (unsigned 8-bit) with some shape to it.
    FarPtr Sample(uint16_t length) {
        for (uint32_t i = 0; i < length; ++i) Bytes[i] = static_cast<uint8_t>(128 + (i * 7 % 200) - 100);
        return FarPtr{Bytes.data(), 0};
    }

    // Init, two channels, the sample as instrument 1 on channel 0.
    void Prepare(SoundDevice* d, uint16_t mode, uint16_t length, uint16_t loopStart, uint16_t loopEnd) {
        ASSERT_EQ(d->DeviceInit(44100, mode), 0);
        ASSERT_EQ(d->DeviceOpenChannels(2), 0);
        uint16_t handle = 0;
        ASSERT_EQ(d->DeviceAddInstrument(Sample(length), 1, length, loopStart, loopEnd, 64, loopEnd > 0 ? 1 : 0, 0,
                                         &handle),
                  0);
        ASSERT_EQ(handle, 1);
        ASSERT_EQ(d->DeviceSetInstrument(0, handle), 0);
        ASSERT_EQ(d->DeviceSetVolume(0, 64), 0);
    }

    std::vector<uint8_t> Bytes = std::vector<uint8_t>(65536);
    std::vector<SoundDevice> Saved;
};

enum Device : uint16_t { Gus = 0, Pas = 1, Wss = 2, Sb = 3, NoSound = 4 };

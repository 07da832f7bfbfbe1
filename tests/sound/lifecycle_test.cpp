// The full layer's order of kit and timer steps, and given values winning over detection.
#include <gtest/gtest.h>

#include "pc/pc_reset.h"
#include "pc/timer_interrupt.h"
#include "sound/sound_config.h"
#include "sound/sound_layer.h"
#include "soundkit/devices.h"
#include "tests/sound/recording_device.h"

namespace {

using Calls = std::vector<std::string>;

// One tick of IRQ 0 as the card's step sees it: "Poll" appears when the kit's
// handler is polling the device, "no timer" when the handler is not installed.
void Tick() {
    if (InterruptHandler handler = GetTimerVector()) handler();
    else Recorder->Calls.push_back("no timer");
}

// The No Sound record stands in for a card whose every step also ticks the timer,
// so the calls show which timer steps came before each device step.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        PcReset(true, 448);
        Recorder = &recorder;
        saved = NoSoundDevice;
        NoSoundDevice = recorder.Record();
        NoSoundDevice.DeviceInit = [](uint16_t rate, uint16_t mode) {
            Recorder->Calls.push_back("Init " + std::to_string(rate) + " " + std::to_string(mode));
            Tick();
            return Recorder->Answer;
        };
        NoSoundDevice.DeviceOpenChannels = [](uint16_t n) {
            Recorder->Calls.push_back("OpenChannels " + std::to_string(n));
            Tick();
            return Recorder->Answer;
        };
        NoSoundDevice.DeviceCloseChannels = [] {
            Recorder->Calls.push_back("CloseChannels");
            Tick();
            return Recorder->Answer;
        };
        NoSoundDevice.DeviceClose = [] {
            Recorder->Calls.push_back("Close");
            Tick();
            return Recorder->Answer;
        };
        SoundSetDefaults();
        SoundDeviceNumber = 4;
    }
    void TearDown() override {
        SoundClose();
        NoSoundDevice = saved;
        Recorder = nullptr;
    }
    RecordingDevice recorder;
    SoundDevice saved{};
};

TEST_F(LifecycleTest, InitBringsTheKitUpInOrderAndCloseTakesItDownInReverse) {
    SoundInit();
    EXPECT_TRUE(SoundActive);
    EXPECT_EQ(SoundCurrentDevice, &NoSoundDevice);
    SoundOpenChannels(2);
    SoundClose();
    EXPECT_FALSE(SoundActive);
    EXPECT_EQ(SoundCurrentDevice, nullptr);
    EXPECT_EQ(GetTimerVector(), nullptr);
    // Hooked before the device starts, polling only once it has; polling ends
    // before the device closes, and the handler goes after it.
    EXPECT_EQ(recorder.Calls, (Calls{"Detect", "Init 44100 0", "OpenChannels 2", "Poll",
                                     "CloseChannels", "Poll", "Close"}));
}

TEST_F(LifecycleTest, GivenValuesWinOverDetectionAndAnyOneOfThemSkipsIt) {
    SoundCardType = 3;
    SoundMixRate = 22050;
    SoundOutputMode = 9;
    SoundInit();
    EXPECT_EQ(NoSoundDevice.CardType, 3);
    SoundClose();

    recorder.Calls.clear();
    SoundDma = 0x105;  // low 8 bits
    SoundInit();
    EXPECT_EQ(NoSoundDevice.Dma, 5);
    EXPECT_EQ(NoSoundDevice.Port, 0);
    EXPECT_EQ(recorder.Calls, (Calls{"Init 22050 9"}));
}

}  // namespace

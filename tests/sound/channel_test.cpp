// The channel calls against a recording device: arguments shaped, positions, inactive sound, codes.
#include <gtest/gtest.h>

#include <functional>

#include "sound/channel.h"
#include "sound/sound_layer.h"
#include "tests/sound/recording_device.h"

namespace {

using Calls = std::vector<std::string>;

using ChannelTest = RecordedLayerTest;

struct ShapedCall {
    const char* Name;
    std::function<void()> Run;
    Calls Sent;
};

TEST_F(ChannelTest, ArgumentsAreShapedBeforeTheyReachTheKit) {
    const ShapedCall cases[] = {
        {"rate below 16 is raised", [] { ChannelRate(0, 5); }, {"SetRate 0 16"}},
        {"rate 16 is kept", [] { ChannelRate(1, 16); }, {"SetRate 1 16"}},
        {"rate is unsigned", [] { ChannelRate(0, 40000); }, {"SetRate 0 40000"}},
        {"volume below 0", [] { ChannelVolume(0, -3); }, {"SetVolume 0 0"}},
        {"volume above 64", [] { ChannelVolume(1, 100); }, {"SetVolume 1 64"}},
        {"volume in range", [] { ChannelVolume(1, 33); }, {"SetVolume 1 33"}},
        {"panning below -64", [] { ChannelPanning(0, -100); }, {"SetPanning 0 -64"}},
        {"panning above 64", [] { ChannelPanning(0, 100); }, {"SetPanning 0 64"}},
        {"panning in range", [] { ChannelPanning(1, -7); }, {"SetPanning 1 -7"}},
        {"play keeps its volume, raises its rate", [] { ChannelPlay(1, 3, 5, 200); },
         {"SetInstrument 1 3", "SetVolume 1 200", "StartSound 1 16"}},
        {"play at 11000 Hz", [] { ChannelPlay(0, 1, 11000, 64); },
         {"SetInstrument 0 1", "SetVolume 0 64", "StartSound 0 11000"}},
        {"stop leaves the volume at 0", [] { ChannelStop(1); },
         {"StopSound 1", "SetVolume 1 0"}},
    };
    for (const ShapedCall& c : cases) {
        recorder.Calls.clear();
        c.Run();
        EXPECT_EQ(recorder.Calls, c.Sent) << c.Name;
    }
}

TEST_F(ChannelTest, PositionIsTheDevicesReading) {
    recorder.Position = 8052;
    EXPECT_EQ(ChannelPosition(0), 8052);
    EXPECT_EQ(recorder.Calls, Calls{"GetPosition 0"});
}

TEST_F(ChannelTest, NothingReachesTheKitWhileSoundIsNotActive) {
    SoundActive = false;
    recorder.Position = 500;
    ChannelPlay(0, 1, 11000, 64);
    ChannelVolume(0, 10);
    ChannelRate(0, 8000);
    ChannelPanning(0, 5);
    ChannelStop(0);
    EXPECT_EQ(ChannelPosition(0), 0);
    EXPECT_TRUE(recorder.Calls.empty());
}

TEST_F(ChannelTest, NegativeKitCodesAreIgnored) {
    recorder.Answer = static_cast<uint16_t>(-5);
    ChannelPlay(0, 1, 11000, 64);
    EXPECT_EQ(recorder.Calls.size(), 3u);
}

TEST_F(ChannelTest, APositiveKitCodeEndsTheProgramWithCodeZero) {
    recorder.Answer = 19;
    EXPECT_EXIT(ChannelPlay(0, 99, 11000, 64), ::testing::ExitedWithCode(0), "");
}

}  // namespace

// The WAV file holds exactly the frames the playing card gave the audio output, under
// a header that says what they are.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/pc_reset.h"
#include "host/audio_output.h"
#include "cards/sound_cards.h"
#include "host/sound_setup.h"

namespace {

// A card that plays a known signal, extremes included, and keeps what it gave.
std::vector<int16_t> Played;
void PlayKnownSignal(int16_t* stereoFrames, uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i) {
        auto n = static_cast<uint32_t>(Played.size() / 2);
        auto left = static_cast<int16_t>(n * 7919u);
        auto right = static_cast<int16_t>(n % 3 == 0 ? -32768 : n % 3 == 1 ? 32767 : -static_cast<int>(n));
        stereoFrames[2 * i] = left;
        stereoFrames[2 * i + 1] = right;
        Played.push_back(left);
        Played.push_back(right);
    }
}

uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                 static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint8_t>(b[at + 3]) << 24);
}
uint16_t Le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

TEST(Wav, HoldsEveryFrameTheCardPlayedUnderAHeaderThatDescribesThem) {
    std::string path = (std::filesystem::temp_directory_path() / ("retrace-wav-" + std::to_string(getpid()) + ".wav")).string();
    PcReset(true, 448);
    std::string error;
    ASSERT_TRUE(SoundCardsConfigure("none", path.c_str(), true, &error)) << error;
    Played.clear();
    const uint32_t rate = 22050;
    AudioOutputOpen(rate, PlayKnownSignal);
    ClockWaitUntil(ClockNow() + 1'500'000'000);  // 1.5 s: 33075 frames
    AudioOutputShutdown();

    std::ifstream file(path, std::ios::binary);
    std::string wav((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    ASSERT_EQ(Played.size(), 2u * 33075);
    const uint32_t dataBytes = 33075 * 4;
    ASSERT_EQ(wav.size(), 44 + dataBytes);

    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(Le32(wav, 4), 36 + dataBytes);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    const struct { const char* Field; size_t At; uint32_t Value; bool Wide; } header[] = {
        {"fmt size", 16, 16, true},       {"PCM", 20, 1, false},   {"channels", 22, 2, false},
        {"rate", 24, rate, true},         {"bytes a second", 28, rate * 4, true},
        {"bytes a frame", 32, 4, false},  {"bits", 34, 16, false}, {"data size", 40, dataBytes, true},
    };
    for (const auto& h : header) EXPECT_EQ(h.Wide ? Le32(wav, h.At) : Le16(wav, h.At), h.Value) << h.Field;
    EXPECT_EQ(wav.substr(36, 4), "data");

    int wrong = 0;
    for (size_t i = 0; i < Played.size(); ++i) {
        auto sample = static_cast<int16_t>(Le16(wav, 44 + 2 * i));
        if (sample != Played[i] && ++wrong <= 5) ADD_FAILURE() << "sample " << i << ": " << sample << " not " << Played[i];
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace

// A recording's sound: the card's streams placed sample for sample on the video's time line.
#include <gtest/gtest.h>

#include <numeric>
#include "host/headless/audio_track.h"

namespace {

constexpr uint32_t Rate = 44100;
constexpr Nanoseconds Second = 1000000000;

// Stereo samples whose left value counts 1, 2, 3... so that a place shows which one it is.
std::vector<int16_t> Counting(int first, int frames) {
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(static_cast<int16_t>(first + i));
        s.push_back(static_cast<int16_t>(-(first + i)));
    }
    return s;
}

std::vector<int> Lefts(const std::vector<int16_t>& stereo) {
    std::vector<int> lefts;
    for (size_t i = 0; i < stereo.size(); i += 2) lefts.push_back(stereo[i]);
    return lefts;
}

struct TrackTest : testing::Test {
    AudioTrack Track;
    std::vector<int16_t> Out;
    // A stream's piece of `frames` samples, numbered from `first` (stream sample + 1).
    void Add(Nanoseconds streamStart, uint64_t first, int frames) {
        std::vector<int16_t> s = Counting(static_cast<int>(first) + 1, frames);
        ASSERT_TRUE(AudioTrackAdd(&Track, s.data(), static_cast<uint32_t>(frames), Rate, streamStart, first, &Out));
    }
};

TEST(TrackLength, FramesOfTheDisplayInSamplesToTheNearest) {
    const struct {
        int64_t Frames;
        uint32_t Rate;
        uint64_t Samples;
    } cases[] = {
        {0, 44100, 0},
        {1, 44100, 629},        // 629.2
        {701, 44100, 441086},   // 10.0020 s
        {5837, 44100, 3672782}, // 83.283 s
        {1, 22050, 315},        // 314.6
        {25175000, 8000, 2873600000ull},  // exactly 359200 s
    };
    for (const auto& c : cases) EXPECT_EQ(TrackSamplesForFrames(c.Frames, c.Rate), c.Samples) << c.Frames;
}

TEST_F(TrackTest, AStreamBegunBeforeTheFirstFrameLosesWhatCameBeforeIt) {
    // The first frame begins 10 ms after the stream: 441 samples earlier than it.
    AudioTrackReset(&Track, Second / 100, Rate);
    AudioTrackExtend(&Track, 1000, false, &Out);
    Add(0, 0, 300);
    EXPECT_TRUE(Out.empty());
    Add(0, 300, 300);
    std::vector<int> expected(600 - 441);
    std::iota(expected.begin(), expected.end(), 442);
    EXPECT_EQ(Lefts(Out), expected);
    EXPECT_EQ(Out[1], -442) << "both channels, in order";
}

TEST_F(TrackTest, AStreamBegunLaterStartsAfterSilenceAtItsOwnTime) {
    AudioTrackReset(&Track, 0, Rate);
    AudioTrackExtend(&Track, 100, false, &Out);
    // 1 ms after the start is 44.1 samples: the stream's first lands on sample 44.
    Add(Second / 1000, 0, 10);
    std::vector<int> expected(44, 0);
    for (int i = 1; i <= 10; ++i) expected.push_back(i);
    EXPECT_EQ(Lefts(Out), expected);
}

TEST_F(TrackTest, NothingPassesTheEndOfTheFramesAndTheEndIsFilledExactly) {
    AudioTrackReset(&Track, 0, Rate);
    Add(0, 0, 500);
    EXPECT_TRUE(Out.empty()) << "no frame sent yet";
    AudioTrackExtend(&Track, 200, false, &Out);
    EXPECT_EQ(Out.size(), 400u);
    Add(0, 500, 100);
    EXPECT_EQ(Out.size(), 400u);
    // The run ends at sample 700 of the track: 600 came, 100 of silence follow.
    AudioTrackExtend(&Track, 700, true, &Out);
    ASSERT_EQ(Out.size(), 1400u);
    EXPECT_EQ(Out[2 * 599], 600);
    EXPECT_EQ(Out[2 * 600], 0);
    EXPECT_EQ(Out[2 * 699], 0);
    // The stream going on past the end is cut there.
    AudioTrackReset(&Track, 0, Rate);
    Out.clear();
    Add(0, 0, 900);
    AudioTrackExtend(&Track, 700, true, &Out);
    EXPECT_EQ(Out.size(), 1400u);
    EXPECT_EQ(Out[2 * 699], 700);
}

TEST_F(TrackTest, AStreamReopenedLaterLeavesSilenceBetweenAndNoSampleTwice) {
    AudioTrackReset(&Track, 0, Rate);
    AudioTrackExtend(&Track, 100000, false, &Out);
    Add(0, 0, 441);            // the first 10 ms
    Add(Second / 50, 0, 10);   // a new stream 20 ms in: sample 882
    std::vector<int> lefts = Lefts(Out);
    ASSERT_EQ(lefts.size(), 892u);
    EXPECT_EQ(lefts[440], 441);
    EXPECT_EQ(lefts[441], 0);
    EXPECT_EQ(lefts[881], 0);
    EXPECT_EQ(lefts[882], 1);
    // A stream whose start rounds onto a sample already placed gives up that one.
    Add(Second / 50 + 213152, 0, 3);  // 9.4 samples after the second stream: onto sample 891
    lefts = Lefts(Out);
    EXPECT_EQ(lefts.size(), 894u);
    EXPECT_EQ(lefts[891], 10);
    EXPECT_EQ(lefts[892], 2);
}

TEST_F(TrackTest, SilenceSettlesUpToTheMomentButNeverOverAStreamsSamples) {
    AudioTrackReset(&Track, 0, Rate);
    AudioTrackExtend(&Track, 100000, false, &Out);
    // No stream: the first 10 ms are silence, given out one sample short of them.
    AudioTrackSettle(&Track, Second / 100, &Out);
    EXPECT_EQ(Out.size(), 2u * 440);
    // A stream taken up to 20 ms, settled at 20 ms, then its next piece: all of it arrives.
    Add(Second / 100, 0, 441);
    AudioTrackSettle(&Track, Second / 50, &Out);
    Add(Second / 100, 441, 441);
    std::vector<int> lefts = Lefts(Out);
    ASSERT_EQ(lefts.size(), 441u + 882u);
    for (int i = 0; i < 882; ++i) ASSERT_EQ(lefts[441 + static_cast<size_t>(i)], i + 1) << i;
}

TEST_F(TrackTest, AnotherRateIsRefused) {
    AudioTrackReset(&Track, 0, Rate);
    std::vector<int16_t> s = Counting(1, 10);
    EXPECT_FALSE(AudioTrackAdd(&Track, s.data(), 10, 22050, 0, 0, &Out));
    EXPECT_TRUE(Out.empty());
}

}  // namespace

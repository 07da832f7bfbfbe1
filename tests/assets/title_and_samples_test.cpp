// The title bitmap's form and the samples' form: lengths, loudness, quiet ends, beats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "assets/stored_assets.h"
#include "graphics/image.h"
#include "stored_files.h"

TEST(StoredTitle, IsSevenLettersOfLevelsZeroAndSixtyThree) {
    Bytes title = ReadStoredFile("title.raw");
    ASSERT_EQ(title.size(), 314u * 57u);
    size_t lit = 0;
    for (uint8_t b : title) {
        ASSERT_TRUE(b == 0 || b == 63) << int(b);
        lit += b == 63;
    }
    EXPECT_GT(lit, title.size() / 4);
    // Columns with a lit pixel form seven runs: R E T R A C E.
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < 314; ++x) {
        bool any = false;
        for (int y = 0; y < 57; ++y) any = any || title[y * 314 + x] == 63;
        if (any && !inRun) ++runs;
        inRun = any;
    }
    EXPECT_EQ(runs, 7);
}

TEST(StoredTitle, ImagePointsStraightAtTheBitmap) {
    EXPECT_EQ(TitleImage.Width, 314);
    EXPECT_EQ(TitleImage.Height, 57);
    EXPECT_EQ(TitleImage.Pixels.Base, TitleBitmap);
    EXPECT_EQ(TitleImage.Pixels.Offset, 0);
    EXPECT_EQ(TitleImage.Transparent, 0);
}

namespace {

struct StoredSample {
    const char* FileName;
    size_t Bytes;
    bool Loops;
};

const StoredSample Samples[] = {
    {"loop.raw", 22117, true},
    {"hit.raw", 7003, false},
    {"interlude.raw", 4966, false},
};

class StoredSampleTest : public ::testing::TestWithParam<StoredSample> {
protected:
    void SetUp() override {
        Bytes raw = ReadStoredFile(GetParam().FileName);
        wave.assign(raw.begin(), raw.end());
    }
    std::vector<int8_t> wave;
};

double Energy(const std::vector<int8_t>& wave, long from, long count) {
    double sum = 0.0;
    long n = static_cast<long>(wave.size());
    for (long i = from; i < from + count; ++i) {
        int v = wave[((i % n) + n) % n];
        sum += v * v;
    }
    return sum / count;
}

}  // namespace

TEST_P(StoredSampleTest, IsLoudButNeverClippedWithQuietEnds) {
    const StoredSample& s = GetParam();
    ASSERT_EQ(wave.size(), s.Bytes);
    int peak = 0;
    for (int8_t v : wave) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GE(peak, 100);
    EXPECT_LE(peak, 127);
    EXPECT_LE(std::abs(int(wave.front())), 2);
    if (s.Loops) {
        // The lap runs on into its start no more steeply than its own last samples move.
        int steepest = 0;
        for (size_t i = wave.size() - 16; i < wave.size(); ++i)
            steepest = std::max(steepest, std::abs(wave[i] - wave[i - 1]));
        EXPECT_LE(std::abs(wave.front() - wave.back()), steepest + 1);
        EXPECT_LE(steepest, 8);
    } else {
        EXPECT_LE(std::abs(int(wave.back())), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredSampleTest, ::testing::ValuesIn(Samples), [](const auto& info) {
    std::string name = info.param.FileName;
    return name.substr(0, name.find('.'));
});

TEST(StoredLoop, HitsFallOnTheBeats) {
    Bytes raw = ReadStoredFile("loop.raw");
    std::vector<int8_t> wave(raw.begin(), raw.end());
    for (long beat : {0L, 8051L, 14066L}) {
        SCOPED_TRACE(beat);
        EXPECT_GT(Energy(wave, beat, 300), 6.0 * Energy(wave, beat - 300, 300));
    }
    // The beats are the strongest hits of the lap: nothing between them starts as loud.
    double weakestBeat = 1e30;
    for (long beat : {0L, 8051L, 14066L}) weakestBeat = std::min(weakestBeat, Energy(wave, beat, 300));
    for (long at = 500; at < 22117 - 300; at += 100) {
        bool nearBeat = std::labs(at - 8051) < 500 || std::labs(at - 14066) < 500 || at > 21617;
        if (!nearBeat) {
            EXPECT_LT(Energy(wave, at, 300), weakestBeat) << at;
        }
    }
}

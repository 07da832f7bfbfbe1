// SampleCreate against a recording device: conversion in place, registration, refusals.
#include <gtest/gtest.h>

#include <vector>

#include "sound/sample.h"
#include "sound/sound_layer.h"
#include "tests/sound/recording_device.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 64 KB segment, as the platform backs every far reference.
class SampleTest : public RecordedLayerTest {
protected:
    FarPtr Place(uint16_t offset, const Bytes& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i)
            segment[static_cast<uint16_t>(offset + i)] = bytes[i];
        return FarPtr{segment.data(), offset};
    }
    Bytes At(uint16_t offset, size_t count) {
        Bytes bytes;
        for (size_t i = 0; i < count; ++i) bytes.push_back(segment[static_cast<uint16_t>(offset + i)]);
        return bytes;
    }
    std::vector<uint8_t> segment = std::vector<uint8_t>(65536, 0);
};

struct Conversion {
    const char* Name;
    bool Delta;
    uint8_t Start;
    Bytes Before, After;
};

TEST_F(SampleTest, BytesAreConvertedInPlaceModulo256) {
    const Conversion cases[] = {
        {"running sum", true, 10, {1, 1, 1}, {11, 12, 13}},
        {"running sum wraps", true, 0x80, {0x7F, 0x01, 0xFF, 0x80}, {0xFF, 0x00, 0xFF, 0x7F}},
        {"start value added", false, 128, {0, 127, 128, 255}, {128, 255, 0, 127}},
        {"signed bytes to unsigned", false, 0x80, {0xC0, 0x40}, {0x40, 0xC0}},
    };
    for (const Conversion& c : cases) {
        FarPtr data = Place(100, c.Before);
        SampleCreate(data, static_cast<uint16_t>(c.Before.size()), 0, false, c.Delta, c.Start);
        EXPECT_EQ(At(100, c.Before.size()), c.After) << c.Name;
        EXPECT_EQ(At(100 + c.Before.size(), 1), Bytes{0}) << c.Name << ": byte past the end";
    }
}

TEST_F(SampleTest, ConversionWrapsInsideItsSegment) {
    FarPtr data = Place(0xFFFE, {1, 1, 1, 1});
    SampleCreate(data, 4, 0, false, true, 0);
    EXPECT_EQ(At(0xFFFE, 4), (Bytes{1, 2, 3, 4}));
}

TEST_F(SampleTest, RegistersInPlaceWithLoopEndFromTheLoopFlag) {
    FarPtr data = Place(16, Bytes(300, 0));
    recorder.Handle = 3;
    EXPECT_EQ(SampleCreate(data, 300, 20, true, false, 0x80), 3);
    EXPECT_EQ(SampleCreate(data, 300, 20, false, false, 0x80), 3);
    EXPECT_EQ(recorder.Calls, (std::vector<std::string>{"AddInstrument 1 300 20 300 64 1 0",
                                                        "AddInstrument 1 300 20 0 64 0 0"}));
    EXPECT_EQ(recorder.AddedSample.Base, data.Base);
    EXPECT_EQ(recorder.AddedSample.Offset, data.Offset);
}

TEST_F(SampleTest, NothingIsConvertedOrRegisteredWhileSoundIsNotActive) {
    SoundActive = false;
    FarPtr data = Place(0, {1, 2, 3});
    EXPECT_EQ(SampleCreate(data, 3, 0, true, true, 10), 0);
    EXPECT_EQ(At(0, 3), (Bytes{1, 2, 3}));
    EXPECT_TRUE(recorder.Calls.empty());
}

TEST_F(SampleTest, AKitRefusalEndsTheProgramWithCodeZero) {
    recorder.Answer = 12;
    FarPtr data = Place(0, {1});
    EXPECT_EXIT(SampleCreate(data, 1, 0, false, false, 0), ::testing::ExitedWithCode(0), "");
}

}  // namespace

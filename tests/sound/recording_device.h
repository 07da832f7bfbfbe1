// A device record that writes down every call on it, and the layer fixture that drives it.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "soundkit/sound_device.h"

// A device record that writes down every operation called on it, e.g.
// "SetVolume 1 64", and answers with the code and values a test chose.
struct RecordingDevice {
    std::vector<std::string> Calls;
    uint16_t Answer = 0;             // the code every operation returns
    uint16_t Position = 0;           // what DeviceGetPosition reports ...
    std::deque<uint16_t> Positions;  // ... once these have been reported in turn
    uint16_t Handle = 7;             // what DeviceAddInstrument issues
    FarPtr AddedSample{nullptr, 0};  // the address DeviceAddInstrument was given

    SoundDevice Record();
};

// The one recorder the record's operations write to.
extern RecordingDevice* Recorder;

// The recorder as the current device of an active sound layer, for one test.
class RecordedLayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    RecordingDevice recorder;
    SoundDevice record{};
};

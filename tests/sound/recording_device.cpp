// The recording device's operations, and an active layer set up on it for one test.
#include "tests/sound/recording_device.h"

#include "sound/sound_layer.h"

RecordingDevice* Recorder = nullptr;

namespace {
uint16_t Note(const std::string& call) {
    Recorder->Calls.push_back(call);
    return Recorder->Answer;
}

std::string Args(std::initializer_list<long> values) {
    std::string text;
    for (long v : values) text += " " + std::to_string(v);
    return text;
}
}  // namespace

SoundDevice RecordingDevice::Record() {
    SoundDevice device{};
    device.DeviceDetect = [](uint16_t* found) { *found = 1; return Note("Detect"); };
    device.DeviceInit = [](uint16_t rate, uint16_t mode) { return Note("Init" + Args({rate, mode})); };
    device.DeviceClose = [] { return Note("Close"); };
    device.DeviceOpenChannels = [](uint16_t n) { return Note("OpenChannels" + Args({n})); };
    device.DeviceCloseChannels = [] { return Note("CloseChannels"); };
    device.DeviceStartSound = [](uint16_t c, uint32_t rate) {
        return Note("StartSound" + Args({c, static_cast<long>(rate)}));
    };
    device.DeviceStopSound = [](uint16_t c) { return Note("StopSound" + Args({c})); };
    device.DeviceSetRate = [](uint16_t c, uint32_t rate) {
        return Note("SetRate" + Args({c, static_cast<long>(rate)}));
    };
    device.DeviceSetVolume = [](uint16_t c, uint8_t v) { return Note("SetVolume" + Args({c, v})); };
    device.DeviceSetInstrument = [](uint16_t c, uint16_t h) {
        return Note("SetInstrument" + Args({c, h}));
    };
    device.DeviceGetPosition = [](uint16_t c, uint16_t* position) {
        *position = Recorder->Position;
        if (!Recorder->Positions.empty()) {
            *position = Recorder->Positions.front();
            Recorder->Positions.pop_front();
        }
        return Note("GetPosition" + Args({c}));
    };
    device.DeviceSetPanning = [](uint16_t c, int16_t p) { return Note("SetPanning" + Args({c, p})); };
    device.DeviceAddInstrument = [](FarPtr sample, uint16_t type, uint16_t length,
                                    uint16_t loopStart, uint16_t loopEnd, uint8_t volume,
                                    uint16_t loop, uint16_t copy, uint16_t* handle) {
        Recorder->AddedSample = sample;
        *handle = Recorder->Handle;
        return Note("AddInstrument" +
                    Args({type, length, loopStart, loopEnd, volume, loop, copy}));
    };
    device.DevicePoll = [](uint16_t*) { return Note("Poll"); };
    return device;
}

void RecordedLayerTest::SetUp() {
    Recorder = &recorder;
    record = recorder.Record();
    SoundCurrentDevice = &record;
    SoundActive = true;
}

void RecordedLayerTest::TearDown() {
    SoundActive = false;
    SoundCurrentDevice = nullptr;
    Recorder = nullptr;
}

// The kit's error codes that the system reports.
#pragma once
#include <cstdint>

// The kit's error codes (0 = success) that the system reports.
constexpr uint16_t ErrorOutOfConventionalMemory = 2;
constexpr uint16_t ErrorInvalidMemoryBlock = 4;
constexpr uint16_t ErrorOutOfCardMemory = 9;
constexpr uint16_t ErrorOutOfInstrumentHandles = 12;
constexpr uint16_t ErrorInvalidChannel = 18;
constexpr uint16_t ErrorInvalidInstrument = 19;
constexpr uint16_t ErrorChannelsNotOpen = 20;
constexpr uint16_t ErrorHardwareFailure = 21;
constexpr uint16_t ErrorInvalidArguments = 22;

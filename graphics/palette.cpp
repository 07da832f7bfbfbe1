// The grey ramp and entries through the DAC's ports, and the wait on the retrace bit.
#include "graphics/palette.h"

#include "pc/ports.h"
#include "pc/trace.h"

namespace {
constexpr uint16_t InputStatus1 = 0x3DA;
constexpr uint8_t VerticalRetrace = 0x08;
constexpr uint16_t DacWriteIndex = 0x3C8;
constexpr uint16_t DacData = 0x3C9;
}  // namespace

void WaitRetrace() {
    while (!(ReadPort(InputStatus1) & VerticalRetrace)) {
    }
    while (ReadPort(InputStatus1) & VerticalRetrace) {
    }
}

void SetGreyEntry(uint8_t index, uint8_t level) {
    WritePort(DacWriteIndex, index);
    uint8_t intensity = level / 4;
    WritePort(DacData, intensity);
    WritePort(DacData, intensity);
    WritePort(DacData, intensity);
}

void SetGreyRamp(uint8_t base, int16_t brightness) {
    Trace("SetGreyRamp %u %d", base, brightness);
    uint16_t k = brightness > 254 ? 255 : brightness <= 0 ? 0 : static_cast<uint16_t>(brightness);
    for (uint16_t i = 0; i < 64; ++i) {
        uint16_t lift = static_cast<uint16_t>((255 - k) * i);
        SetGreyEntry(static_cast<uint8_t>(base + i), static_cast<uint8_t>(k + lift / 64));
    }
}

// The records that the host settings fill and a backend takes: which frames to
// capture and which keys to press when.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

// Frames to capture: every frame, or ranges of frame numbers.
struct CaptureSelection {
    bool All = false;
    std::vector<std::pair<int64_t, int64_t>> Ranges;  // inclusive
};

// One scripted key event: the scan code goes to the keyboard port as that frame begins.
struct ScriptedKey {
    int64_t Frame;
    uint8_t ScanCode;  // release codes have bit 7 set
};

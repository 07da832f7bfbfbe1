// The host's settings from RETRACE_ environment variables, and the reading of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "host/host_types.h"

// The host's choices, from RETRACE_ environment variables (the command line belongs
// to the program).
struct HostSettings {
    bool Headless = false;             // RETRACE_BACKEND=window|headless
    int WindowScale = 3;               // RETRACE_SCALE=1..10
    std::string ScreenshotDirectory = "screenshots";  // RETRACE_SCREENSHOT_DIR (window, F12)
    uint32_t DosMemoryKilobytes = 448; // RETRACE_DOS_MEMORY=64..512
    CaptureSelection Capture;          // RETRACE_CAPTURE=all|10,100-200 (headless)
    std::string CaptureDirectory = "capture";  // RETRACE_CAPTURE_DIR
    std::vector<ScriptedKey> Keys;     // RETRACE_KEYS=esc@100-102,...
    int64_t End = -1;                  // RETRACE_END: the run ends there, exit 0 (headless)
    std::string TracePath;             // RETRACE_TRACE=file|- (none when empty)
    HostAudioKind Audio = HostAudioKind::Auto;  // RETRACE_AUDIO=auto|pulse|sdl (window)
    uint32_t AudioLatencyMs = 40;               // RETRACE_AUDIO_LATENCY=5..500 (window)
    HostPresentKind Present = HostPresentKind::Auto;  // RETRACE_PRESENT=auto|gpu|surface (window)
    RecordingSettings Video;           // RETRACE_VIDEO... (headless)
};

// false and a one-line reason naming the variable when a value is bad.
bool ReadHostSettings(HostSettings* settings, std::string* error);

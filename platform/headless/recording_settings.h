// The host's choices for recording a headless run as a video (RETRACE_VIDEO...).
#pragma once
#include <cstdint>
#include <string>

struct RecordingSettings {
    std::string Path;                // RETRACE_VIDEO: the video file; empty for none
    bool Lossless = false;           // RETRACE_VIDEO_CODEC=h264|lossless
    int Width = 1280, Height = 960;  // RETRACE_VIDEO_SIZE=WxH, 4:3
    int64_t From = 0;                // RETRACE_VIDEO_FROM: first frame (a moment)
    int64_t To = -1;                 // RETRACE_VIDEO_TO: first frame left out; -1: to the end
};

// From the environment; false and a one-line reason naming the variable when a value
// is bad, or when one is given without RETRACE_BACKEND=headless.
bool ReadRecordingSettings(bool headless, RecordingSettings* settings, std::string* error);

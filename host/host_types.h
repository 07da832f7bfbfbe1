// The records that the host settings fill and a backend takes: which frames to
// capture, which keys to press when, what to record as a video.
#pragma once
#include <cstdint>
#include <string>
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

// A headless run recorded as a video (RETRACE_VIDEO...).
// The container and codecs, from the video's name.
enum class VideoFormat {
    Mp4,   // .mp4: H.264 + AAC (lossless: RGB H.264 + ALAC), faststart
    Mkv,   // .mkv: H.264 + AAC (lossless: RGB H.264 + FLAC)
    WebM,  // .webm: VP9 + Opus, for the web
    Gif,   // .gif: the show's exact colours, looping, no sound
};

struct RecordingSettings {
    std::string Path;                // RETRACE_VIDEO: the video file; empty for none
    VideoFormat Format = VideoFormat::Mp4;
    int Fps = 0;                     // RETRACE_VIDEO_FPS: 30, 50 or 60; 0: the display's 70.086
    bool Lossless = false;           // RETRACE_VIDEO_CODEC=h264|lossless
    int Width = 1280, Height = 960;  // RETRACE_VIDEO_SIZE=WxH, 4:3
    int64_t From = 0;                // RETRACE_VIDEO_FROM: first frame (a moment)
    int64_t To = -1;                 // RETRACE_VIDEO_TO: first frame left out; -1: to the end
};

// Which host audio plays in a window (RETRACE_AUDIO): PulseAudio's client library
// where a server answers, else SDL's audio; or one of them by name.
enum class HostAudioKind { Auto, PulseAudio, Sdl };

// How a window shows the picture (RETRACE_PRESENT): on the GPU where there is one,
// else scaled into the window surface; or one of them by name.
enum class HostPresentKind { Auto, Gpu, Surface };

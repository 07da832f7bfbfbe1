// ffmpeg as a child process, fed raw RGB frames and 16-bit stereo sound through two pipes.
#pragma once
#include <sys/types.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "host/host_types.h"

struct EncoderSettings {
    std::string Program;  // the ffmpeg to run
    std::string Output;   // the file it writes
    VideoFormat Format = VideoFormat::Mp4;
    bool Lossless = false;                 // .mp4 and .mkv: RGB H.264 and ALAC or FLAC
    int SourceWidth = 0, SourceHeight = 0;  // the frames sent
    int Width = 0, Height = 0;             // the video's, scaled sharply by ffmpeg
    int Fps = 0;                           // frames a second sent; 0: the display's
    uint32_t AudioRate = 0;                // 0: no sound (a .gif)
};

// Bytes written to a pipe that would have blocked wait here, one queue a pipe, so that
// ffmpeg can read either input in any order.
struct EncoderPipe {
    int Fd = -1;
    std::vector<uint8_t> Pending;
    size_t Sent = 0;  // of Pending
};

struct Encoder {
    pid_t Pid = -1;
    EncoderPipe Video, Audio;
    std::FILE* Messages = nullptr;  // what ffmpeg wrote on its stderr
    bool Interrupted = false;       // a stop signal came while waiting for ffmpeg
};

// The ffmpeg on PATH, or empty.
std::string FindFfmpeg();

// Starts ffmpeg in a process group of its own (Ctrl+C in the terminal reaches only
// us). false and a reason when it cannot be started.
bool EncoderStart(Encoder* encoder, const EncoderSettings& settings, std::string* error);

// One frame, SourceWidth x SourceHeight x 3 bytes; sound as 16-bit stereo frames
// (dropped for a video without sound). They return at once unless a frame or more
// waits already, so the run goes on while ffmpeg works. false and a reason when
// ffmpeg has gone or a stop signal came (`Interrupted`).
bool EncoderSendFrame(Encoder* encoder, const uint8_t* rgb, size_t bytes, std::string* error);
bool EncoderSendSound(Encoder* encoder, const int16_t* stereoFrames, size_t frames, std::string* error);

// Sends what waits, closes both inputs and waits for ffmpeg to write its file.
// false and ffmpeg's own reason when it did not.
bool EncoderFinish(Encoder* encoder, std::string* error);

// Stops ffmpeg at once and waits for it. Safe when not started.
void EncoderAbort(Encoder* encoder);

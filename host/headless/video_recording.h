// A headless run recorded as a video file with sound, through ffmpeg (RETRACE_VIDEO).
#pragma once
#include <string>
#include "host/host_types.h"

// Before any output of the run is set up: checks that the video can be written and
// finds ffmpeg, then lets a quick first pass of the run, a child process, tell how
// long the recording will be and the sound's rate; in that child it turns the run's
// outputs off (the capture, `*wavPath`, `*tracePath`). Without ffmpeg it says so in
// one line and makes the stretch captured frames (`*capture`, `*captureDirectory`) and
// a WAV file beside the video's name instead; the run then ends with code 2. false
// and a one-line reason when the recording cannot be made.
bool RecordingPrepare(const RecordingSettings& settings, CaptureSelection* capture, std::string* captureDirectory,
                      std::string* wavPath, std::string* tracePath, std::string* error);

// Once the headless backend runs: starts ffmpeg and takes every frame of the stretch,
// scaled sharply, and the card's sound on the same time line. The video appears under
// its name, whole, when the run ends (or the stretch does); a failure or a stop
// signal leaves nothing under that name and says so in one line.
void RecordingStart();

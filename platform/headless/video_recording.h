// A headless run recorded as a video file with sound, through ffmpeg (RETRACE_VIDEO).
#pragma once
#include <string>
#include "platform/headless/recording_settings.h"

// Before any output of the run is set up: checks that the video can be written,
// finds ffmpeg, then lets a quick first pass of the run (a child process) tell how
// long the recording will be and the sound's rate. `*pass` is true in that child,
// which the caller sets up with no outputs. false and a one-line reason when the
// recording cannot be made.
bool RecordingPrepare(const RecordingSettings& settings, bool* pass, std::string* error);

// Once the headless backend runs: starts ffmpeg and takes every frame of the stretch,
// scaled sharply, and the card's sound on the same time line. The video appears under
// its name, whole, when the run ends (or the stretch does); a failure or a stop
// signal leaves nothing under that name and says so in one line.
void RecordingStart();

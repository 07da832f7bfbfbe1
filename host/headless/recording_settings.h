// Reading the host's choices for recording a headless run as a video (RETRACE_VIDEO...).
#pragma once
#include <string>
#include "host/host_types.h"

// From the environment; false and a one-line reason naming the variable when a value
// is bad, or when one is given without RETRACE_BACKEND=headless.
bool ReadRecordingSettings(bool headless, RecordingSettings* settings, std::string* error);

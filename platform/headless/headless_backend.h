#pragma once
#include <string>
#include <vector>
#include "platform/host_types.h"

// "all", or "0,10,100-200". false and a reason when the text is not a selection.
bool ParseCaptureSelection(const std::string& text, CaptureSelection* selection, std::string* error);

// The headless PC: virtual time, scripted keys applied as their frames begin (one a
// frame: keys due together follow each other), the chosen frames written whole as
// <dir>/frame-NNNNNN.png (320 x 200, the DAC's colours).
void HeadlessStart(const CaptureSelection& capture, const std::string& directory,
                   const std::vector<ScriptedKey>& keys);

// Also called at each frame, after its keys and capture (recording). HeadlessStart
// clears it.
using HeadlessFrameTap = void (*)(int64_t frame);
void HeadlessSetFrameTap(HeadlessFrameTap tap);

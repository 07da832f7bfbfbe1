// The headless backend: capture selections, scripted keys and the frames it writes.
#pragma once
#include <string>
#include <vector>
#include "host/headless/capture_selection.h"
#include "host/host_types.h"

// The headless PC: virtual time, scripted keys applied as their frames begin (one a
// frame: keys due together follow each other), the chosen frames written whole as
// <dir>/frame-NNNNNN.png as the monitor shows them (320 x 200 in mode 13h, 720 x 400
// in text mode, the DAC's colours), in text mode also the page as text in
// <dir>/frame-NNNNNN.txt. A program that waits for a key after the script's last one
// ends the run: a line on stderr, exit code 2. The run ends as frame `end` begins
// (exit code 0; -1: no end).
void HeadlessStart(const CaptureSelection& capture, const std::string& directory,
                   const std::vector<ScriptedKey>& keys, int64_t end = -1);

// Also called at each frame, after its keys and capture (recording). HeadlessStart
// clears it.
using HeadlessFrameTap = void (*)(int64_t frame);
void HeadlessSetFrameTap(HeadlessFrameTap tap);

// Whether the run is ending because the program waits for a key the script lacks.
bool HeadlessKeysRanOut();

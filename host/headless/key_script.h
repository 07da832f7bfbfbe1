// Scripted keys for headless runs, read from text such as "esc@100-102,lshift@0".
#pragma once
#include <string>
#include <vector>
#include "host/host_types.h"

// Scripted keys for headless runs: "esc@100-102,lshift@0" presses Esc at frame 100
// and releases it at 102, and holds left Shift from frame 0. A moment is a frame
// number or a time ("2.5s", "300ms"), which counts from the first frame that
// begins at or after it. Keys: esc, lshift, enter, backspace, up, down, space, a-z,
// 0-9, or a scan code in hex (0x1c). false and a reason when the text is not a script.
bool ParseKeyScript(const std::string& text, std::vector<ScriptedKey>* keys, std::string* error);

// A frame number, or a time ("2.5s", "300ms") as the first frame begun at or after
// it; false when the text is neither.
bool ParseMoment(const std::string& text, int64_t* frame);

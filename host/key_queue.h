// The host's keyboard buffer: key events waiting for the keyboard controller, one a frame.
#pragma once
#include <cstdint>
#include <vector>
#include "host/host_types.h"

// Host key events reach the port one a frame, so that a press and its release in
// the same frame are both seen by a program that polls once a frame. Like a
// keyboard's buffer it holds 16 events; when full, a press is dropped, and with it
// its release, but a release of a key the PC holds always gets in, so that no key
// is left down.

// A set-1 scan code (release = press code | 80h) as the host took it. A press the
// host keeps for itself (Alt+Enter) is not pushed, and then neither is its release.
void KeyQueuePush(uint8_t scanCode);
// The host lost the keyboard (focus gone): a release for every key the PC holds.
void KeyQueueReleaseAll();
// Scripted keys (RETRACE_KEYS), sorted by frame: each reaches the port at its frame
// or after, one a frame, ahead of the keys typed meanwhile.
void KeyQueueScript(const std::vector<ScriptedKey>& keys);
// The event for this frame's port, or false when none waits.
bool KeyQueueTake(int64_t frame, uint8_t* scanCode);
// Empty, no key held, no script (a new program, tests).
void KeyQueueReset();

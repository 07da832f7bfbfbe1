// DOS's keyboard input for programs that wait for a key.
#pragma once
#include <cstdint>

// INT 21h function 07h: waits for a key and returns its character, without echo. A
// key without a character (arrows, function keys) gives 0, and its scan code on the
// next call. While it waits the PC runs on frame by frame (the host shows the screen
// and takes keys at each), the clock sleeping or jumping to each next frame, so a
// wait costs no host core.
uint8_t DosReadCharacter();

// Host side: runs at each frame that a key read waits through with no key to take.
// A host that knows that no key can come any more ends the run there.
void DosSetKeyWaitHook(void (*hook)());

// Host side: no scan code held back, no hook (program start, tests).
void DosInputReset();

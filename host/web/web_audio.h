// The page's Web Audio as the host's audio device.
#pragma once
#include <cstdint>
#include "pc/clock.h"

// The page's Web Audio context as the host's audio device. The stream is laid on the
// program's clock: frame n of it is due n / rate after it opened, is handed to the
// page by then (on the clock's work on the main thread, and at every frame), and
// counts as heard then, so that a sound the program starts lands where its clock
// says, on the time line of what already plays. The page then keeps sound and
// picture together by showing each frame when the sound of its moment is heard.
// What was due while the page was stopped for long is dropped, not queued. Without
// a context (no Web Audio) the PC plays into its silent sink instead.
void WebAudioInstall();
// Hands the page every frame due by now.
void WebAudioHandOver();
// The stream's frame due at clock time t, or -1 when no stream plays on the page.
int64_t WebAudioFrameAt(Nanoseconds t);

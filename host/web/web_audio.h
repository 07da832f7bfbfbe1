// The page's Web Audio as the host's audio device.
#pragma once

// The page's Web Audio context as the host's audio device. The stream is handed to
// the page on the clock's work on the main thread, and what is heard is the
// context's own time less its output latency. Without a context (no Web Audio) the
// PC plays into its silent sink instead.
void WebAudioInstall();

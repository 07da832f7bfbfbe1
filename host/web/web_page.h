// The page's side of the web host: functions of web_page_library.js that the C++ host calls.
#pragma once
#include <cstdint>

extern "C" {
// From now on the page's key events are kept for the PC, until the program ends.
void WebPageStart();
// Returns to the browser for about this long (0: at once, once it has run), so that
// it can draw, take keys and play sound; the program goes on where it was (Asyncify).
void WebPageSleep(double milliseconds);
// Shows a picture of width x height RGBA pixels on the page's monitor; `changed`
// false: the same as the one before, which stays.
void WebPagePresent(const uint8_t* rgba, int width, int height, bool changed);
// The next key event the page took, as a set-1 scan code (release | 80h), or 0.
int WebPageNextKey();

// One stream of 16-bit stereo frames at `rate` from the card named, on the page's
// audio context. 1 when it plays there; 0 when the page has none (the PC then
// plays into its sink).
int WebAudioOpen(uint32_t rate, const char* card);
void WebAudioClose();
// Frames to hand over now so that the context has its lead of sound queued, as of
// `lagMilliseconds` ago (periodic work that runs late asks for then, not for now).
double WebAudioWanted(double lagMilliseconds);
void WebAudioPlay(const int16_t* stereoFrames, uint32_t frames);
// Frames heard by now: the context's time less its output latency.
double WebAudioHeard();
}

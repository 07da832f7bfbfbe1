// The page's side of the web host: the functions of web_page_library.js, and the one the page calls.
#pragma once
#include <cstdint>

extern "C" {
// From now on the page's key events are kept for the PC, until the program ends.
void WebPageStart();
// Returns to the browser for about this long (whole milliseconds, 0: a turn and
// back), so that it can draw, take keys and play sound; the program goes on where
// it was (Asyncify).
void WebPageSleep(double milliseconds);
// Sleeps as WebPageSleep does, but only until the page's next key event when that
// comes first (-1: until then, however long).
void WebPageSleepUntilKey(double milliseconds);
// The page is hidden: nothing it is given would be seen.
int WebPageHidden();
// A picture of width x height RGBA pixels for the page's monitor, to be shown when
// the stream's frame `streamFrame` is heard (-1: at once); `changed` false: the same
// as the one before, which stays.
void WebPagePresent(const uint8_t* rgba, int width, int height, bool changed, double streamFrame);
// The next key event the page took, as a set-1 scan code (release | 80h), 0 when
// none waits, -1 when the page lost the keyboard (its keys were let go elsewhere).
int WebPageNextKey();

// Called by the page as it is seen again: gives it the newest frame, to be shown at
// once (what it was given before is old).
void WebPageShowNewest();

// One stream of 16-bit stereo frames at `rate` from the card named, on the page's
// audio context. 1 when it plays there; 0 when the page has none (the PC then
// plays into its sink).
int WebAudioOpen(uint32_t rate, const char* card);
void WebAudioClose();
// The next frames of the stream, to be played right after the ones before.
void WebAudioPlay(const int16_t* stereoFrames, uint32_t frames);
// This many frames of the stream were missed and are dropped: what follows starts
// afresh, a lead ahead.
void WebAudioDrop(double frames);
}

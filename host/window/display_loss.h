// Noticing that the window's X server went away.
#pragma once

// Xlib's own handler for a lost connection prints several lines and calls exit(),
// past the PC's clean-up; from now on `onLost` runs instead, on the thread that
// found the loss, whatever video driver SDL goes on to choose (only Xlib calls it).
// It must not return, nor talk to the display.
void WatchForLostX11Display(void (*onLost)());

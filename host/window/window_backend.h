// The PC's monitor and keyboard as a host window.
#pragma once
#include <string>

#include "host/host_types.h"

// The PC's monitor and keyboard as a host window. Opens a resizable window of
// 320*scale x 240*scale titled "Retrace" and takes the VGA's hooks: at each retrace
// it hands the host's key events to the keyboard controller as set-1 scan codes, and
// shows each frame as its scan-out does (the mode 13h picture or the text page,
// through the DAC), taken once the program waits for the retrace or as the scan-out
// begins while it is at work, sharply at 4:3, traced as "presented".
// Alt+Enter toggles full screen; closing the window ends the program with code 0.
// The window goes away at DOS exit. False, with a one-line reason, when the host
// has no display or the window cannot be made.
bool WindowStart(int scale, HostPresentKind present, std::string* error);

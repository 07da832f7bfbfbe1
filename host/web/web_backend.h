// The web page as the PC's monitor and keyboard, and the sleep that gives the browser its turns.
#pragma once
#include <cstdint>
#include "pc/clock.h"

// The PC's monitor and keyboard as a web page. At each retrace it hands the page's
// key events to the keyboard controller as set-1 scan codes, through the host's
// keyboard buffer, one a frame, and gives the page the newest frame as the monitor
// shows it (mode 13h, or the text page), through the DAC, to be shown when the sound
// of the moment its scan-out began is heard; a hidden page is given none, and the
// newest when it is seen again. The program's waits return to the browser (WebSleep
// is the clock's sleep), and a frame with no wait before it returns to the browser
// too, so the page stays alive with left Shift held. A wait for a key with nothing
// due sleeps until a key event or the picture's next change.
void WebBackendStart();
void WebSleep(Nanoseconds duration);

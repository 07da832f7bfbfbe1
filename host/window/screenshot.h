// The window's screenshot key: the monitor's picture at 4:3 as a PNG file.
#pragma once
#include <string>
#include "host/monitor_picture.h"

// Where screenshots go (RETRACE_SCREENSHOT_DIR; the folder is made with the first),
// and the one writer that saves them off the frame thread, in the order taken.
void ScreenshotStart(const std::string& folder);

// The picture shown (through the DAC as it is now) at 1600 x 1200, each graphics pixel
// 5 x 6, as <folder>/retrace-YYYYMMDD-HHMMSS[-N].png; its name, or why it failed,
// goes to stderr in one line. The run goes on either way. Written on the writer
// once ScreenshotStart ran, else at once.
void TakeScreenshot(const MonitorPicture& shown);

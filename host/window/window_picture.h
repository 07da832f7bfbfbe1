// The monitor's picture in the window: a streaming texture the GPU scales, or one pass into the window surface.
#pragma once
#include <SDL.h>

#include <string>
#include "host/host_types.h"
#include "host/monitor_picture.h"

// Chooses how the window shows the picture: with a GPU, an SDL renderer that scales
// a 320 x 200 (or 720 x 400) streaming texture sharply into the 4:3 rectangle;
// without one (no render node, or a renderer that draws on the processor), the
// picture scaled in one pass straight into the window surface. `Gpu` takes SDL's
// renderer whatever draws it, `Surface` never does. Gives why a renderer asked for
// could not be had (the surface then), or nothing.
std::string WindowPictureStart(SDL_Window* window, HostPresentKind present);
// Shows the picture through the DAC as it is now. Only the rows that changed since
// the last one shown go through the DAC; an unchanged picture costs nothing and
// gives false, as does a window with nothing to draw on.
bool WindowPicturePresent(const MonitorPicture& picture);
// The window must be drawn whole at the next present (resized, uncovered).
void WindowPictureInvalidate();
void WindowPictureClose();

// The mouse pointer over the window: hidden after a moment of stillness in full screen.
#pragma once

// The pointer moved: it shows again.
void PointerMoved();
// Once a frame: in full screen a pointer still for a moment hides; in a window it shows.
void PointerTick(bool fullScreen);

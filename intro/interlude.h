// The interlude between the parts of the presentation.
#pragma once

// The scripted zoom between the parts: the background stops, the interlude sound
// plays, three hard cuts into the backdrop with hit and flash, then the resting
// scene's data is restored, the background restarts and the screen is cleared.
// Paced by FrameTick (200 frames). True as soon as Esc is seen, with nothing
// further changed.
bool Interlude();

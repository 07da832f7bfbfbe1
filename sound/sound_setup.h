// The sound setup screen of the full build.
#pragma once
#include <cstdint>

// Asks on the text page which card to use, then those of port, IRQ, DMA channel,
// mixing rate and output mode that the card's setup flags let a user set, writing
// each answer into the sound configuration at once. 1 when every question asked
// was confirmed, 0 when a list was left with Esc. The page stays as drawn. A kit
// error (no memory for a list, a failed detection) ends the program through
// SoundError.
int16_t SoundSetup();

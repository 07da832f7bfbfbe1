// The set-1 press code a PC keyboard sends for a host key.
#pragma once
#include <SDL_scancode.h>
#include <cstdint>

// The set-1 press code a PC keyboard sends for the host key at this position, or 0
// for keys the PC's keyboard does not have. Extended keys (arrows, the right-hand
// Ctrl and Alt, the editing block, keypad Enter and /) give their code without the
// E0h prefix.
uint8_t ScanCodeForKey(SDL_Scancode key);

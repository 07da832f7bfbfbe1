// The BIOS's keyboard handler (INT 9) and key buffer (INT 16h).
#pragma once
#include <cstdint>

// Every scan code the keyboard controller takes passes through here, as through the
// BIOS's INT 9 handler: a press becomes a key of the US layout (Shift, Caps Lock and
// Ctrl with letters as usual) in the buffer, as its character and scan code; a key
// with no character (arrows, function keys, the editing block, Alt with a key) gets
// character 0. Alt held with keypad digits types the character of that decimal code
// when Alt comes up. The buffer holds 15 keys; a full one drops what comes.
void BiosKeyboardInterrupt(uint8_t scanCode);

// INT 16h function 01h: whether a key is waiting.
bool BiosKeyWaiting();
// INT 16h function 00h without its wait: the oldest key, scan code << 8 | character,
// or 0 when none is waiting.
uint16_t BiosTakeKey();

// Host side: an empty buffer and no key held (program start, tests).
void BiosKeyboardReset();

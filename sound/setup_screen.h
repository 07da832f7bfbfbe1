// The pieces of the sound setup screen: its frame, the list and the entry box.
#pragma once
#include <cstdint>

// Text mode 3 with the cursor parked, the page in 10h, the title, the raised panel
// with its sunken list area (rows 7 to 20) and the line of help.
void DrawSetupFrame();

// The title on the panel's top row and the items in the list area, 14 rows at a
// time, `highlight` first marked; Up and Down move the mark (scrolling the list),
// Enter gives the marked index, Esc -1.
int16_t SetupMenu(const char* title, const char* const* items, int16_t count, int16_t highlight);

// A box with the prompt over a field where up to `maximum` characters (32 to 255)
// are typed into `text` (room for maximum + 1), the cursor just after them;
// Backspace takes the last one back. 1 for Enter, 0 for Esc; the cursor is parked
// at the end.
int16_t SetupEntry(const char* prompt, int16_t maximum, char* text);

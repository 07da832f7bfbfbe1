// The PC's character set, code page 437, as Unicode characters for the text page read as text.
#pragma once
#include <cstdint>
#include <string>

// The PC's character set: what each of the 256 codes looks like, as a Unicode
// character (all lie in the Basic Multilingual Plane).
extern const char16_t CodePage437[256];

// Appends the code's character in UTF-8.
void CodePage437AppendUtf8(std::string* text, uint8_t code);

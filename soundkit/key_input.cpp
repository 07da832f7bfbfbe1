// The kit's key reading for set-up screens.
#include "soundkit/key_input.h"

#include "pc/dos_input.h"

uint16_t KeyRead() {
    uint8_t character = DosReadCharacter();
    if (character != 0) return character;
    return static_cast<uint16_t>(256 + DosReadCharacter());
}

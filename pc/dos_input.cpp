// DOS's keyboard input for programs that wait for a key.
#include "pc/dos_input.h"

#include "pc/bios_keyboard.h"
#include "pc/clock.h"
#include "pc/stop_request.h"
#include "pc/vga.h"

namespace {
// The scan code of a key without a character, for the call after the one that gave 0.
int HeldScanCode = -1;
void (*KeyWaitHook)() = nullptr;
}  // namespace

uint8_t DosReadCharacter() {
    if (HeldScanCode >= 0) {
        uint8_t code = static_cast<uint8_t>(HeldScanCode);
        HeldScanCode = -1;
        return code;
    }
    VgaCatchUp();
    while (!BiosKeyWaiting()) {
        if (KeyWaitHook) KeyWaitHook();
        ClockWaitUntil(VgaRetraceStart(VgaFramesBegunBy(ClockNow())));
        StopIfRequested();
        VgaCatchUp();
    }
    uint16_t key = BiosTakeKey();
    uint8_t character = static_cast<uint8_t>(key);
    if (character == 0) HeldScanCode = key >> 8;
    return character;
}

void DosSetKeyWaitHook(void (*hook)()) { KeyWaitHook = hook; }

void DosInputReset() {
    HeldScanCode = -1;
    KeyWaitHook = nullptr;
}

// The BIOS's keyboard handler (INT 9) and key buffer (INT 16h).
#include "pc/bios_keyboard.h"

#include <cctype>
#include "pc/keyboard.h"

namespace {

// Characters of the US layout by scan code, without and with Shift; 0: no character.
// clang-format off
constexpr char Plain[0x3A] = {
    0,    0x1B, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', '\b', '\t',
    'q',  'w',  'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']', '\r', 0,   'a',  's',
    'd',  'f',  'g', 'h', 'j', 'k', 'l', ';', '\'', '`', 0,  '\\', 'z', 'x', 'c',  'v',
    'b',  'n',  'm', ',', '.', '/', 0,   '*', 0,   ' '};
constexpr char Shifted[0x3A] = {
    0,    0x1B, '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_', '+', '\b', 0,
    'Q',  'W',  'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '{', '}', '\r', 0,   'A',  'S',
    'D',  'F',  'G', 'H', 'J', 'K', 'L', ':', '"', '~', 0,  '|', 'Z', 'X', 'C',  'V',
    'B',  'N',  'M', '<', '>', '?', 0,   '*', 0,   ' '};
// clang-format on

constexpr uint8_t ScanCtrl = 0x1D;
constexpr uint8_t ScanRightShift = 0x36;
constexpr uint8_t ScanAlt = 0x38;
constexpr uint8_t ScanCapsLock = 0x3A;
constexpr uint8_t ScanKeypadMinus = 0x4A;
constexpr uint8_t ScanKeypadPlus = 0x4E;

// The digit of a keypad key (47h 7, 48h 8, ... 52h 0), or -1.
int KeypadDigit(uint8_t code) {
    static const int digits[] = {7, 8, 9, -1, 4, 5, 6, -1, 1, 2, 3, 0};
    return code >= 0x47 && code <= 0x52 ? digits[code - 0x47] : -1;
}

constexpr int BufferSize = 16;  // one slot stays free, as in the BIOS's ring
uint16_t Buffer[BufferSize];
int Head = 0, Tail = 0;

bool LeftShift = false, RightShift = false, Ctrl = false, Alt = false, CapsLock = false;
int AltCode = -1;  // the decimal code typed on the keypad while Alt is held

void Store(uint8_t scanCode, uint8_t character) {
    int next = (Tail + 1) % BufferSize;
    if (next == Head) return;
    Buffer[Tail] = static_cast<uint16_t>(scanCode << 8 | character);
    Tail = next;
}

void Press(uint8_t code) {
    if (Alt) {
        if (int digit = KeypadDigit(code); digit >= 0) {
            AltCode = ((AltCode < 0 ? 0 : AltCode) * 10 + digit) % 256;
            return;
        }
        Store(code, 0);
        return;
    }
    if (code >= sizeof Plain) {
        if (code == ScanKeypadMinus || code == ScanKeypadPlus) Store(code, code == ScanKeypadMinus ? '-' : '+');
        else if ((code >= 0x3B && code <= 0x53) || code == 0x57 || code == 0x58) Store(code, 0);
        return;
    }
    char c = (LeftShift || RightShift) ? Shifted[code] : Plain[code];
    if (std::isalpha(static_cast<unsigned char>(c))) {
        if (CapsLock)
            c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
        if (Ctrl) c = static_cast<char>(c & 0x1F);
    }
    if (c != 0 || code == 0x0F) Store(code, static_cast<uint8_t>(c));
}

}  // namespace

void BiosKeyboardInterrupt(uint8_t scanCode) {
    bool released = scanCode & ScanRelease;
    uint8_t code = scanCode & 0x7F;
    switch (code) {
    case ScanLeftShift:
        LeftShift = !released;
        return;
    case ScanRightShift:
        RightShift = !released;
        return;
    case ScanCtrl:
        Ctrl = !released;
        return;
    case ScanAlt:
        Alt = !released;
        if (released && AltCode >= 0) Store(0, static_cast<uint8_t>(AltCode));
        AltCode = -1;
        return;
    case ScanCapsLock:
        if (!released) CapsLock = !CapsLock;
        return;
    default:
        if (!released && code != 0) Press(code);
    }
}

bool BiosKeyWaiting() { return Head != Tail; }

uint16_t BiosTakeKey() {
    if (Head == Tail) return 0;
    uint16_t key = Buffer[Head];
    Head = (Head + 1) % BufferSize;
    return key;
}

void BiosKeyboardReset() {
    Head = Tail = 0;
    LeftShift = RightShift = Ctrl = Alt = CapsLock = false;
    AltCode = -1;
}

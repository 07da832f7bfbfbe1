// Reading ULTRASND and BLASTER: their fields, number bases and limits.
#include "cards/card_variables.h"

namespace {

int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a number of at least one digit up to `most`; leaves *p after it.
bool ReadNumber(const char** p, bool hex, uint32_t most, uint32_t* value) {
    uint32_t v = 0;
    const char* s = *p;
    int d;
    while ((d = DigitValue(*s, hex)) >= 0) {
        v = v * (hex ? 16 : 10) + static_cast<uint32_t>(d);
        if (v > most) return false;
        ++s;
    }
    if (s == *p) return false;
    *p = s;
    *value = v;
    return true;
}

}  // namespace

bool ParseUltraSnd(const char* text, UltraSndSettings* settings) {
    if (!text) return false;
    uint32_t v[5];
    const char* p = text;
    for (int i = 0; i < 5; ++i) {
        if (i > 0 && *p++ != ',') return false;
        if (!ReadNumber(&p, i == 0, i == 0 ? 0xFFF : (i <= 2 ? 7 : 15), &v[i])) return false;
    }
    if (*p != '\0') return false;
    *settings = {static_cast<uint16_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
                 static_cast<uint8_t>(v[3]), static_cast<uint8_t>(v[4])};
    return true;
}

bool ParseBlaster(const char* text, BlasterSettings* settings) {
    if (!text) return false;
    BlasterSettings s{0, 0, 0, 0, 0};
    bool port = false, irq = false, dma = false;
    const char* p = text;
    for (;;) {
        while (*p == ' ') ++p;
        if (*p == '\0') break;
        char field = *p++;
        if (field >= 'a' && field <= 'z') field = static_cast<char>(field - 'a' + 'A');
        uint32_t v;
        switch (field) {
        case 'A':
            if (!ReadNumber(&p, true, 0xFFF, &v)) return false;
            s.Port = static_cast<uint16_t>(v);
            port = true;
            break;
        case 'I':
            if (!ReadNumber(&p, false, 15, &v)) return false;
            s.Irq = static_cast<uint8_t>(v);
            irq = true;
            break;
        case 'D':
            if (!ReadNumber(&p, false, 7, &v)) return false;
            s.Dma = static_cast<uint8_t>(v);
            dma = true;
            break;
        case 'H':
            if (!ReadNumber(&p, false, 7, &v)) return false;
            s.HighDma = static_cast<uint8_t>(v);
            break;
        case 'T':
            if (!ReadNumber(&p, false, 255, &v)) return false;
            s.Type = static_cast<uint8_t>(v);
            break;
        case 'P':
        case 'M':
        case 'E':
            if (!ReadNumber(&p, true, 0xFFF, &v)) return false;
            break;
        default:
            return false;
        }
        if (*p != ' ' && *p != '\0') return false;
    }
    if (!port || !irq || !dma) return false;
    *settings = s;
    return true;
}

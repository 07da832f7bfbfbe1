// The kit's reading of ULTRASND and BLASTER: fields, bases and limits.
#include "soundkit/card_environment.h"

namespace {

// One number at `text`, in base 16 or 10, of at least one digit and at most
// `limit`; `text` moves past it.
bool Number(const char*& text, uint32_t base, uint32_t limit, uint32_t* value) {
    const char* start = text;
    uint32_t v = 0;
    for (;; ++text) {
        char c = *text;
        uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else break;
        v = v * base + digit;
        if (v > limit) return false;
    }
    *value = v;
    return text != start;
}

template <typename T>
bool Field(const char*& text, uint32_t base, uint32_t limit, T* field) {
    uint32_t v;
    if (!Number(text, base, limit, &v)) return false;
    *field = static_cast<T>(v);
    return true;
}

}  // namespace

bool KitParseUltraSnd(const char* text, KitUltraSnd* settings) {
    if (!text) return false;
    KitUltraSnd s{};
    if (!Field(text, 16, 0xFFF, &s.Port)) return false;
    uint8_t* rest[] = {&s.PlayDma, &s.RecordDma, &s.Gf1Irq, &s.MidiIrq};
    for (int i = 0; i < 4; ++i)
        if (*text++ != ',' || !Field(text, 10, i < 2 ? 7 : 15, rest[i])) return false;
    if (*text) return false;
    *settings = s;
    return true;
}

bool KitParseBlaster(const char* text, KitBlaster* settings) {
    if (!text) return false;
    KitBlaster s{};
    uint16_t skipped;
    bool port = false, irq = false, dma = false;
    while (*text) {
        if (*text == ' ') {
            ++text;
            continue;
        }
        bool ok;
        switch (*text++ | 0x20) {  // the letter in lower case
        case 'a':
            ok = port = Field(text, 16, 0xFFF, &s.Port);
            break;
        case 'i':
            ok = irq = Field(text, 10, 15, &s.Irq);
            break;
        case 'd':
            ok = dma = Field(text, 10, 7, &s.Dma);
            break;
        case 'h':
            ok = Field(text, 10, 7, &s.HighDma);
            break;
        case 't':
            ok = Field(text, 10, 255, &s.Type);
            break;
        case 'p':
        case 'm':
        case 'e':
            ok = Field(text, 16, 0xFFF, &skipped);
            break;
        default:
            ok = false;
        }
        if (!ok || (*text != ' ' && *text != '\0')) return false;
    }
    if (!port || !irq || !dma) return false;
    *settings = s;
    return true;
}

// The list of the sound setup screen.
#include <cstring>

#include "sound/setup_screen.h"
#include "soundkit/key_input.h"
#include "soundkit/text_page.h"

namespace {

constexpr uint8_t FirstListRow = 7;
constexpr int16_t VisibleRows = 14;
constexpr uint8_t Plain = 0x70;
constexpr uint8_t Marked = 0x07;

void DrawTitle(const char* title) {
    uint8_t length = static_cast<uint8_t>(std::strlen(title));
    TextRepeatChar(8, 5, ' ', Plain, 66);
    TextWriteField(static_cast<uint8_t>(40 - length / 2), 5, title, Plain, length);
}

void DrawItems(const char* const* items, int16_t count, int16_t first, int16_t highlight) {
    for (int16_t k = 0; k < VisibleRows; ++k) {
        uint8_t row = static_cast<uint8_t>(FirstListRow + k);
        int16_t item = static_cast<int16_t>(first + k);
        if (item >= count) {
            TextRepeatChar(10, row, ' ', Plain, 62);
            continue;
        }
        uint8_t attribute = item == highlight ? Marked : Plain;
        TextPutChar(10, row, ' ', attribute);
        TextWriteField(11, row, items[item], attribute, 61);
    }
}

}  // namespace

int16_t SetupMenu(const char* title, const char* const* items, int16_t count, int16_t highlight) {
    DrawTitle(title);
    int16_t first = 0;
    for (;;) {
        DrawItems(items, count, first, highlight);
        switch (KeyRead()) {
        case KeyEnter:
            return highlight;
        case KeyEsc:
            return -1;
        case KeyUp:
            if (highlight > 0) --highlight;
            if (highlight < first) first = highlight;
            break;
        case KeyDown:
            if (highlight < count - 1) ++highlight;
            if (highlight >= first + VisibleRows) first = static_cast<int16_t>(highlight - VisibleRows + 1);
            break;
        default:
            break;
        }
    }
}

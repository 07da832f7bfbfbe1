// The entry box of the sound setup screen.
#include <cstring>

#include "sound/setup_screen.h"
#include "soundkit/key_input.h"
#include "soundkit/text_page.h"

namespace {

constexpr uint8_t Light = 0x3B;
constexpr uint8_t Dark = 0x38;
constexpr uint8_t Text = 0x30;
constexpr uint8_t TextRow = 13;

// A raised box over rows 10 to 15, width w + 2 from column x, with a sunken field.
void DrawBox(uint8_t x, uint8_t w, const char* prompt) {
    uint8_t right = static_cast<uint8_t>(x + w + 1);
    uint8_t inner = static_cast<uint8_t>(w - 4);
    TextPutChar(x, 10, 0xDB, Light);
    TextRepeatChar(static_cast<uint8_t>(x + 1), 10, 0xDF, Light, w);
    TextPutChar(right, 10, 0xDB, Dark);

    TextPutChar(x, 11, 0xDB, Light);
    TextPutChar(static_cast<uint8_t>(x + 1), 11, ' ', Light);
    TextWriteField(static_cast<uint8_t>(x + 2), 11, prompt, Text, static_cast<uint8_t>(w - 2));
    TextPutChar(static_cast<uint8_t>(x + w), 11, ' ', Dark);
    TextPutChar(right, 11, 0xDB, Dark);

    // The field's edges: shaded top and left, lit bottom and right.
    struct FieldRow {
        uint8_t Row, Left, Fill, FillAttribute, Right;
    };
    const FieldRow rows[] = {{12, 0xDA, 0xC4, Dark, 0xBF}, {13, 0xB3, ' ', Text, 0xB3}, {14, 0xC0, 0xC4, Light, 0xD9}};
    for (const FieldRow& r : rows) {
        TextPutChar(x, r.Row, 0xDB, Light);
        TextPutChar(static_cast<uint8_t>(x + 1), r.Row, ' ', Light);
        TextPutChar(static_cast<uint8_t>(x + 2), r.Row, r.Left, Dark);
        TextRepeatChar(static_cast<uint8_t>(x + 3), r.Row, r.Fill, r.FillAttribute, inner);
        TextPutChar(static_cast<uint8_t>(x + w - 1), r.Row, r.Right, Light);
        TextPutChar(static_cast<uint8_t>(x + w), r.Row, ' ', Light);
        TextPutChar(right, r.Row, 0xDB, Dark);
    }

    TextPutChar(x, 15, 0xDB, Light);
    TextRepeatChar(static_cast<uint8_t>(x + 1), 15, 0xDC, Dark, w);
    TextPutChar(right, 15, 0xDB, Dark);
}

}  // namespace

int16_t SetupEntry(const char* prompt, int16_t maximum, char* text) {
    uint8_t length = static_cast<uint8_t>(std::strlen(prompt));
    uint8_t w = static_cast<uint8_t>(length + 2);
    uint8_t x = static_cast<uint8_t>(40 - (length + 3) / 2);
    DrawBox(x, w, prompt);
    uint8_t field = static_cast<uint8_t>(x + 3);
    int16_t typed = 0;
    text[0] = '\0';
    int16_t result;
    for (;;) {
        TextWriteField(field, TextRow, text, Text, static_cast<uint8_t>(maximum));
        TextMoveCursor(static_cast<uint8_t>(field + typed), TextRow);
        uint16_t key = KeyRead();
        if (key == KeyEnter || key == KeyEsc) {
            result = key == KeyEnter;
            break;
        }
        if (key == KeyBackspace) {
            if (typed > 0) text[--typed] = '\0';
        } else if (key >= 32 && key <= 255 && typed < maximum) {
            text[typed++] = static_cast<char>(key);
            text[typed] = '\0';
        }
    }
    TextMoveCursor(1, 26);
    return result;
}

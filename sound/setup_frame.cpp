// The frame of the sound setup screen.
#include "sound/setup_screen.h"

#include "soundkit/text_page.h"

namespace {

constexpr uint8_t A = TextSetAttribute;
constexpr uint8_t R = TextRepeat;

constexpr uint8_t Page = 0x10;
constexpr uint8_t Heading = 0x13;
constexpr uint8_t PanelColumn = 7;

// Lit from the top left: light edges in 1Fh and 7Fh, shaded ones in 18h and 78h.
constexpr uint8_t PanelTop[] = {A, 0x1F, R, 67, 0xDC, A, 0x18, 0xDC, 0};
constexpr uint8_t PanelTitleRow[] = {A, 0x7F, 0xDB, R, 66, ' ', A, 0x78, 0xDB, 0};
constexpr uint8_t ListTop[] = {A, 0x7F, 0xDB, ' ', A, 0x78, 0xDA, R, 62, 0xC4, A, 0x7F, 0xBF, ' ', A, 0x78, 0xDB, 0};
constexpr uint8_t ListRow[] = {A, 0x7F, 0xDB, ' ', A, 0x78, 0xB3, R, 62, ' ', A, 0x7F, 0xB3, ' ', A, 0x78, 0xDB, 0};
constexpr uint8_t ListBottom[] = {A, 0x7F, 0xDB, ' ', A, 0x78, 0xC0, A, 0x7F, R, 62, 0xC4, 0xD9, ' ', A, 0x78, 0xDB, 0};
constexpr uint8_t PanelBottom[] = {A, 0x1F, 0xDF, A, 0x18, R, 67, 0xDF, 0};

}  // namespace

void DrawSetupFrame() {
    TextSetMode(3);
    TextMoveCursor(1, 26);
    TextFillRect(1, 1, 80, 25, Page);
    TextWriteField(21, 1, "MIDAS Sound System v0.40a configuration", Heading, 39);
    TextRepeatChar(21, 2, 0xC4, Heading, 39);
    TextWriteCoded(PanelColumn, 4, PanelTop);
    TextWriteCoded(PanelColumn, 5, PanelTitleRow);
    TextWriteCoded(PanelColumn, 6, ListTop);
    for (uint8_t row = 7; row <= 20; ++row) TextWriteCoded(PanelColumn, row, ListRow);
    TextWriteCoded(PanelColumn, 21, ListBottom);
    TextWriteCoded(PanelColumn, 22, PanelBottom);
    TextWriteField(13, 24, "Use arrows to select, Enter to confirm or Esc to cancel", Heading, 55);
}

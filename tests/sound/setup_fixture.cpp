// Runs the setup screen on a powered-up PC with the cards given, typing one step of
// keys at each wait for a key and keeping the screen as it was before each step.
#include "tests/sound/setup_fixture.h"

#include <cctype>
#include <cstdlib>
#include "pc/bios_keyboard.h"
#include "pc/code_page_437.h"
#include "pc/pc_reset.h"
#include "pc/keyboard.h"
#include "cards/sound_cards.h"
#include "host/sound_setup.h"
#include "pc/vga.h"
#include "sound/sound_layer.h"
#include "sound/sound_setup.h"
#include "soundkit/device_list.h"

namespace {

const std::vector<std::string>* Steps = nullptr;
std::vector<SeenScreen>* Seen = nullptr;
size_t* Typed = nullptr;

void Press(uint8_t code) {
    KeyboardEvent(code);
    KeyboardEvent(code | ScanRelease);
}

uint8_t ScanCodeOf(char c) {
    static const char rows[] = "1234567890qwertyuiopasdfghjklzxcvbnm ";
    static const uint8_t codes[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x10, 0x11, 0x12,
                                    0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23,
                                    0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x39};
    for (size_t i = 0; rows[i]; ++i)
        if (rows[i] == std::tolower(static_cast<unsigned char>(c))) return codes[i];
    ADD_FAILURE() << "no key for '" << c << "'";
    return 0x39;
}

void TypeStep(const std::string& step) {
    static const struct {
        const char* Name;
        uint8_t Code;
    } named[] = {{"{up}", 0x48}, {"{down}", 0x50}, {"{enter}", 0x1C}, {"{esc}", 0x01}, {"{bs}", 0x0E}};
    for (size_t i = 0; i < step.size();) {
        bool done = false;
        for (const auto& n : named)
            if (step.compare(i, std::char_traits<char>::length(n.Name), n.Name) == 0) {
                Press(n.Code);
                i += std::char_traits<char>::length(n.Name);
                done = true;
            }
        if (done) continue;
        bool shifted = std::isupper(static_cast<unsigned char>(step[i]));
        if (shifted) KeyboardEvent(0x2A);
        Press(ScanCodeOf(step[i]));
        if (shifted) KeyboardEvent(0x2A | ScanRelease);
        ++i;
    }
}

// The frames of a wait for a key: once the buffer is empty the program waits.
void OnFrame(int64_t) {
    if (BiosKeyWaiting()) return;
    SeenScreen screen{std::vector<uint8_t>(VgaTextPage(), VgaTextPage() + 4000), VgaCursor().Cell};
    Seen->push_back(screen);
    if (*Typed < Steps->size()) {
        TypeStep((*Steps)[(*Typed)++]);
        return;
    }
    ADD_FAILURE() << "the screen waits for a key after the last step";
    Press(0x01);
}

}  // namespace

std::string SeenScreen::Text(int column, int row, int count) const {
    std::string text;
    for (int i = 0; i < count; ++i) CodePage437AppendUtf8(&text, Char(column + i, row));
    return text;
}

std::string SeenScreen::Title() const {
    std::string title = Text(8, 5, 66);
    size_t first = title.find_first_not_of(' ');
    return first == std::string::npos ? "" : title.substr(first, title.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> SeenScreen::Items() const {
    std::vector<std::string> items;
    for (int row = 7; row <= 20; ++row) {
        std::string item = Text(11, row, 61);
        item.erase(item.find_last_not_of(' ') + 1);
        if (!item.empty()) items.push_back(item);
    }
    return items;
}

std::string SeenScreen::Marked() const {
    for (int row = 7; row <= 20; ++row)
        if (Attr(11, row) == 0x07) {
            std::string item = Text(11, row, 61);
            return item.erase(item.find_last_not_of(' ') + 1);
        }
    return "";
}

void SetupTest::PowerUp(const char* cards) {
    unsetenv("ULTRASND");
    unsetenv("BLASTER");
    PcReset(true, 448);
    std::string error;
    ASSERT_TRUE(SoundCardsConfigure(cards, nullptr, true, &error)) << error;
    if (Saved.empty())
        for (uint16_t i = 0; i < KitDeviceCount; ++i) Saved.push_back(*KitDevices[i]);
    SoundSetDefaults();
}

void SetupTest::TearDown() {
    SoundClose();
    SoundCardsShutdown();
    for (uint16_t i = 0; i < Saved.size(); ++i) *KitDevices[i] = Saved[i];
    VgaSetFrameHook(nullptr);
}

int16_t SetupTest::Run(const std::vector<std::string>& steps, const std::function<int16_t()>& program) {
    Screens.clear();
    StepsTyped = 0;
    Steps = &steps;
    Seen = &Screens;
    Typed = &StepsTyped;
    VgaSetFrameHook(OnFrame);
    int16_t result = program ? program() : SoundSetup();
    VgaSetFrameHook(nullptr);
    return result;
}

std::string Keys(const std::string& key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key;
    return keys;
}

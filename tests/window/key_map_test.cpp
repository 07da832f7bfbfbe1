// Host keys to set-1 press codes: the table, keys the PC lacks, room for the release bit.
#include "host/window/key_map.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "pc/keyboard.h"

namespace {

struct KeyCase {
    SDL_Scancode Key;
    uint8_t Code;
};

TEST(KeyMapTest, HostKeysGiveTheirSetOnePressCodes) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_ESCAPE, ScanEsc},       {SDL_SCANCODE_LSHIFT, ScanLeftShift},
        {SDL_SCANCODE_RETURN, ScanEnter},     {SDL_SCANCODE_BACKSPACE, ScanBackspace},
        {SDL_SCANCODE_UP, ScanUp},            {SDL_SCANCODE_DOWN, ScanDown},
        {SDL_SCANCODE_KP_ENTER, ScanEnter},   {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_M, 0x32},               {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_0, 0x0B},               {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_RSHIFT, 0x36},          {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_F12, 0x58},             {SDL_SCANCODE_KP_PERIOD, 0x53},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(ScanCodeForKey(c.Key), c.Code) << SDL_GetScancodeName(c.Key);
}

TEST(KeyMapTest, KeysThePcLacksAndOutOfRangeValuesGiveNothing) {
    EXPECT_EQ(ScanCodeForKey(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(ScanCodeForKey(SDL_SCANCODE_F13), 0);
    EXPECT_EQ(ScanCodeForKey(SDL_SCANCODE_AUDIOPLAY), 0);
    EXPECT_EQ(ScanCodeForKey(static_cast<SDL_Scancode>(-1)), 0);
    EXPECT_EQ(ScanCodeForKey(SDL_NUM_SCANCODES), 0);
}

TEST(KeyMapTest, EveryPressCodeLeavesRoomForTheReleaseBit) {
    for (int key = 0; key < SDL_NUM_SCANCODES; ++key)
        EXPECT_LT(ScanCodeForKey(static_cast<SDL_Scancode>(key)), ScanRelease) << key;
}

}  // namespace

// Keys from the keyboard controller to DOS's key read: the BIOS's US layout, keys
// without a character, Alt with keypad digits, the buffer's size, and a read that
// waits frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "pc/clock.h"
#include "pc/dos_input.h"
#include "pc/pc_reset.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/vga.h"

namespace {

class DosKeysTest : public ::testing::Test {
protected:
    void SetUp() override { PcReset(true, 448); }
    // Each press is followed by its release, as a key is typed.
    static void Type(std::initializer_list<uint8_t> presses) {
        for (uint8_t code : presses) {
            KeyboardEvent(code);
            KeyboardEvent(code | ScanRelease);
        }
    }
    // Everything DOS's key read gives for what is waiting.
    static std::vector<int> ReadAll(size_t count) {
        std::vector<int> got;
        for (size_t i = 0; i < count; ++i) got.push_back(DosReadCharacter());
        return got;
    }
};

TEST_F(DosKeysTest, TheUsLayoutGivesCharactersAndKeysWithoutOneGiveZeroThenTheirCode) {
    struct Case {
        std::vector<uint8_t> Events;  // raw, releases included
        std::vector<int> Read;
    } cases[] = {
        {{0x23, 0xA3, 0x17, 0x97}, {'h', 'i'}},
        {{0x2A, 0x23, 0xA3, 0xAA, 0x17}, {'H', 'i'}},        // left Shift held for the first
        {{0x36, 0x03, 0x0B, 0xB6}, {'@', ')'}},              // right Shift, digits
        {{0x3A, 0xBA, 0x1E, 0x2A, 0x1E, 0xAA}, {'A', 'a'}},  // Caps Lock inverts Shift on letters
        {{0x1D, 0x2E, 0x9D, 0x2E}, {3, 'c'}},                // Ctrl with a letter
        {{0x1C, 0x01, 0x0E, 0x39}, {13, 27, 8, ' '}},
        {{0x48, 0x50, 0x3B}, {0, 0x48, 0, 0x50, 0, 0x3B}},     // Up, Down, F1
        {{0x38, 0x4F, 0x48, 0x49, 0xB8}, {189}},               // Alt, keypad 1 8 9
        {{0x38, 0x4F, 0x4C, 0x52, 0x50, 0xB8}, {1502 % 256}},  // the code counts modulo 256
        {{0x38, 0x1E, 0xB8}, {0, 0x1E}},                       // Alt with a letter
        {{0xAA, 0x9C, 0x2A}, {}},                              // releases and Shift alone type nothing
    };
    for (const Case& c : cases) {
        KeyboardReset();
        for (uint8_t e : c.Events) KeyboardEvent(e);
        EXPECT_EQ(ReadAll(c.Read.size()), c.Read) << testing::PrintToString(c.Events);
        KeyboardEvent(0x39);  // nothing else was waiting before this
        EXPECT_EQ(DosReadCharacter(), ' ') << testing::PrintToString(c.Events);
    }
}

TEST_F(DosKeysTest, ThePortKeepsTheLastScanCodeAsTheBufferFills) {
    for (int i = 0; i < 20; ++i) Type({0x1E});
    EXPECT_EQ(ReadPort(0x60), 0x9E);
    EXPECT_EQ(ReadAll(15), std::vector<int>(15, 'a'));  // the BIOS's 15: the rest was dropped
    KeyboardEvent(0x30);
    EXPECT_EQ(DosReadCharacter(), 'b');
}

TEST_F(DosKeysTest, AReadWaitsThroughFramesUntilAKeyComes) {
    static int framesWaited;
    static std::vector<int64_t> framesSeen;
    framesWaited = 0;
    framesSeen.clear();
    VgaSetFrameHook([](int64_t frame) {
        framesSeen.push_back(frame);
        if (frame == 40) Type({0x31});
    });
    DosSetKeyWaitHook([] { ++framesWaited; });
    EXPECT_EQ(DosReadCharacter(), 'n');
    EXPECT_EQ(framesSeen.size(), 41u);  // every frame up to the key's, each once
    EXPECT_EQ(framesSeen.back(), 40);
    EXPECT_EQ(framesWaited, 41);
    EXPECT_GE(ClockNow(), VgaRetraceStart(40));
    EXPECT_LT(ClockNow(), VgaRetraceStart(41));
    VgaSetFrameHook(nullptr);
}

}  // namespace

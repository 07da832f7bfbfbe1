// The host's keyboard buffer: bursts beyond its 16 never leave a key down; scripted keys go first.
#include "host/key_queue.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>
#include "pc/keyboard.h"

namespace {

constexpr uint8_t Alt = 0x38;
constexpr uint8_t Release = ScanRelease;

// Every event pushed at once, then taken one a frame as the port would: the keys
// the PC is left holding, and the events it saw.
std::vector<uint8_t> Drain(const std::vector<uint8_t>& pushed, bool focusLost, std::array<bool, 128>* down) {
    KeyQueueReset();
    for (uint8_t code : pushed) KeyQueuePush(code);
    if (focusLost) KeyQueueReleaseAll();
    std::vector<uint8_t> seen;
    down->fill(false);
    for (uint8_t code; KeyQueueTake(0, &code);) {
        seen.push_back(code);
        (*down)[code & 0x7F] = !(code & Release);
    }
    return seen;
}

std::vector<uint8_t> Taps(uint8_t key, int count) {
    std::vector<uint8_t> codes;
    for (int i = 0; i < count; ++i) codes.insert(codes.end(), {key, static_cast<uint8_t>(key | Release)});
    return codes;
}

TEST(KeyQueue, BurstsBeyondTheBufferLeaveNoKeyDown) {
    struct Case {
        const char* name;
        std::vector<uint8_t> before, taps, after;
        bool focusLost;
    };
    const Case cases[] = {
        {"Alt held over 19 Down taps (40 events)", {Alt}, Taps(ScanDown, 19), {Alt | Release}, false},
        {"Alt held over 40 Down taps", {Alt}, Taps(ScanDown, 40), {Alt | Release}, false},
        {"Shift and Alt held, typematic repeats",
         {ScanLeftShift, Alt, Alt, Alt},
         Taps(ScanUp, 20),
         {Alt | Release, ScanLeftShift | Release},
         false},
        {"Alt and Down held when the focus goes", {Alt}, Taps(ScanDown, 19), {ScanDown}, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pushed = c.before;
        pushed.insert(pushed.end(), c.taps.begin(), c.taps.end());
        pushed.insert(pushed.end(), c.after.begin(), c.after.end());
        std::array<bool, 128> down{};
        std::vector<uint8_t> seen = Drain(pushed, c.focusLost, &down);
        for (int key = 0; key < 128; ++key) EXPECT_FALSE(down[static_cast<size_t>(key)]) << c.name << ": key " << key;
        // What fits gets in, in order: the buffer drops presses, not the first 16.
        ASSERT_GE(seen.size(), 16u) << c.name;
        EXPECT_TRUE(std::equal(seen.begin(), seen.begin() + 16, pushed.begin())) << c.name;
    }
}

TEST(KeyQueue, ADroppedPressTakesItsReleaseWithIt) {
    std::vector<uint8_t> pushed = Taps(ScanDown, 8);  // 16 events fill it
    pushed.insert(pushed.end(), {ScanEsc, ScanEsc | Release, ScanEnter});
    std::array<bool, 128> down{};
    std::vector<uint8_t> seen = Drain(pushed, false, &down);
    EXPECT_EQ(seen.size(), 16u);        // neither Esc's press nor its lone release, nor Enter
    KeyQueuePush(ScanEnter | Release);  // Enter's press never got in
    uint8_t code = 0;
    EXPECT_FALSE(KeyQueueTake(0, &code));
}

TEST(KeyQueue, AKeyTheHostKeptHasItsReleaseKeptToo) {
    // Alt+Enter: the host takes Enter's press for itself and never pushes it.
    std::array<bool, 128> down{};
    std::vector<uint8_t> seen = Drain({Alt, ScanEnter | Release, Alt | Release}, false, &down);
    EXPECT_EQ(seen, (std::vector<uint8_t>{Alt, Alt | Release}));
}

// The front end's answers in a window: each scripted key at its frame or after, one a
// frame, ahead of keys typed meanwhile; losing the keyboard releases what it left down.
TEST(KeyQueue, ScriptedKeysComeAtTheirFramesAheadOfTypedOnes) {
    KeyQueueReset();
    KeyQueueScript({{5, ScanDown}, {5, ScanDown}, {5, ScanEnter}, {9, ScanEsc | Release}});
    KeyQueuePush(ScanUp);
    std::vector<std::pair<int64_t, uint8_t>> seen;
    for (int64_t frame = 0; frame < 12; ++frame) {
        if (frame == 7) KeyQueueReleaseAll();
        uint8_t code = 0;
        if (KeyQueueTake(frame, &code)) seen.emplace_back(frame, code);
    }
    const std::vector<std::pair<int64_t, uint8_t>> expected = {
        {0, ScanUp},           {5, ScanDown},          {6, ScanDown},           {7, ScanEnter},
        {8, ScanUp | Release}, {9, ScanEsc | Release}, {10, ScanDown | Release}};
    EXPECT_EQ(seen, expected);
}

}  // namespace

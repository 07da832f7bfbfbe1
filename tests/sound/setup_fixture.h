// Runs the setup screen on a powered-up PC with the cards given, typing one step of
// keys at each wait for a key and keeping the screen as it was before each step.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "soundkit/sound_device.h"

// The text page at one moment.
struct SeenScreen {
    std::vector<uint8_t> Cells;  // character, attribute, 80 x 25
    uint16_t CursorCell;         // 2000 or more: parked below the page

    uint8_t Char(int column, int row) const { return Cells[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2)]; }
    uint8_t Attr(int column, int row) const {
        return Cells[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2 + 1)];
    }
    // The cells from `column` on, `count` of them, as text (code page 437 as Unicode).
    std::string Text(int column, int row, int count) const;
    // The panel's title and the list's items as shown, and the one marked (07h).
    std::string Title() const;
    std::vector<std::string> Items() const;
    std::string Marked() const;
};

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override { PowerUp("gus,pas,wss,sb"); }
    void TearDown() override;
    void PowerUp(const char* cards);

    // Runs `program` (SoundSetup unless given), typing the steps in turn: each is
    // typed whole at a wait for a key, the screen kept just before. Keys are
    // characters (a capital with Shift) or {up} {down} {enter} {esc} {bs}. Steps left
    // over are not typed; a wait after the last step fails the test and types Esc.
    int16_t Run(const std::vector<std::string>& steps, const std::function<int16_t()>& program = {});

    std::vector<SeenScreen> Screens;  // before each step typed
    size_t StepsTyped = 0;
    std::vector<SoundDevice> Saved;
};

// A key repeated n times.
std::string Keys(const std::string& key, int n);

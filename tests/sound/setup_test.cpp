// The sound setup screen: its frame, the card question and those each card's flags
// ask for, the entry rules, and what the configuration holds afterwards.
#include <gtest/gtest.h>

#include "cards/sound_cards.h"
#include "pc/vga.h"
#include "sound/setup_screen.h"
#include "sound/sound_config.h"
#include "sound/sound_layer.h"
#include "soundkit/device_list.h"
#include "tests/sound/setup_fixture.h"

namespace {

struct Span {
    int Column, Count;
    uint8_t Char, Attr;
};

// Cells from column 1 to 80 of a row, as spans; the page's own 10h spaces fill gaps.
void ExpectRow(const SeenScreen& s, int row, std::vector<Span> runs) {
    std::vector<std::pair<uint8_t, uint8_t>> want(81, {' ', 0x10});
    for (const Span& r : runs)
        for (int i = 0; i < r.Count; ++i) want[static_cast<size_t>(r.Column + i)] = {r.Char, r.Attr};
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(s.Char(column, row), want[static_cast<size_t>(column)].first)
            << "row " << row << " column " << column;
        EXPECT_EQ(s.Attr(column, row), want[static_cast<size_t>(column)].second)
            << "row " << row << " column " << column;
    }
}

TEST_F(SetupTest, TheFrameIsDrawnCellForCell) {
    EXPECT_EQ(Run({"{esc}"}), 0);
    ASSERT_EQ(Screens.size(), 1u);
    const SeenScreen& s = Screens[0];
    std::vector<Span> heading;
    const char* title = "MIDAS Sound System v0.40a configuration";
    for (int i = 0; title[i]; ++i) heading.push_back({21 + i, 1, static_cast<uint8_t>(title[i]), 0x13});
    ExpectRow(s, 1, heading);
    ExpectRow(s, 2, {{21, 39, 0xC4, 0x13}});
    ExpectRow(s, 3, {});
    ExpectRow(s, 4, {{7, 67, 0xDC, 0x1F}, {74, 1, 0xDC, 0x18}});
    EXPECT_EQ(s.Char(7, 5), 0xDB);
    EXPECT_EQ(s.Attr(7, 5), 0x7F);
    EXPECT_EQ(s.Char(74, 5), 0xDB);
    EXPECT_EQ(s.Attr(74, 5), 0x78);
    for (int column = 8; column <= 73; ++column) EXPECT_EQ(s.Attr(column, 5), 0x70) << column;  // the menu's title row
    EXPECT_EQ(s.Text(32, 5, 17), "Select Sound Card");                                          // from 40 - 17 div 2
    ExpectRow(s, 6,
              {{7, 1, 0xDB, 0x7F},
               {8, 1, ' ', 0x7F},
               {9, 1, 0xDA, 0x78},
               {10, 62, 0xC4, 0x78},
               {72, 1, 0xBF, 0x7F},
               {73, 1, ' ', 0x7F},
               {74, 1, 0xDB, 0x78}});
    for (int row = 7; row <= 20; ++row) {
        std::vector<std::pair<int, std::pair<uint8_t, uint8_t>>> edges = {{7, {0xDB, 0x7F}}, {8, {' ', 0x7F}},
                                                                          {9, {0xB3, 0x78}}, {72, {0xB3, 0x7F}},
                                                                          {73, {' ', 0x7F}}, {74, {0xDB, 0x78}}};
        for (auto [column, cell] : edges) {
            EXPECT_EQ(s.Char(column, row), cell.first) << row << ", " << column;
            EXPECT_EQ(s.Attr(column, row), cell.second) << row << ", " << column;
        }
        for (int column = 1; column <= 6; ++column) EXPECT_EQ(s.Attr(column, row), 0x10);
        for (int column = 75; column <= 80; ++column) EXPECT_EQ(s.Attr(column, row), 0x10);
    }
    ExpectRow(s, 21,
              {{7, 1, 0xDB, 0x7F},
               {8, 1, ' ', 0x7F},
               {9, 1, 0xC0, 0x78},
               {10, 62, 0xC4, 0x7F},
               {72, 1, 0xD9, 0x7F},
               {73, 1, ' ', 0x7F},
               {74, 1, 0xDB, 0x78}});
    ExpectRow(s, 22, {{7, 1, 0xDF, 0x1F}, {8, 67, 0xDF, 0x18}});
    ExpectRow(s, 23, {});
    std::vector<Span> help;
    const char* line = "Use arrows to select, Enter to confirm or Esc to cancel";
    for (int i = 0; line[i]; ++i) help.push_back({13 + i, 1, static_cast<uint8_t>(line[i]), 0x13});
    ExpectRow(s, 24, help);
    ExpectRow(s, 25, {});
    EXPECT_GE(s.CursorCell, 2000) << "parked below the page";
    EXPECT_EQ(VgaMode(), 3);
    EXPECT_TRUE(std::equal(s.Cells.begin(), s.Cells.end(), VgaTextPage())) << "the page stays as drawn";
}

TEST_F(SetupTest, TheCardListHasEveryCardTypeAndMarksTheOneDetected) {
    struct Case {
        const char* Cards;
        const char* Marked;
    } cases[] = {{"gus,pas,wss,sb", "Gravis UltraSound (GF1 hardware mixing)"},
                 {"pas", "Pro Audio Spectrum 16"},
                 {"wss,sb", "Windows Sound System (Crystal/Analog CODEC)"},
                 {"sb", "Sound Blaster 16 (DSP v4.00+)"},
                 {"none", "No Sound"}};
    for (const Case& c : cases) {
        TearDown();
        PowerUp(c.Cards);
        Run({"{esc}"});
        ASSERT_EQ(Screens.size(), 1u);
        EXPECT_EQ(Screens[0].Marked(), c.Marked) << c.Cards;
        EXPECT_EQ(Screens[0].Items(),
                  (std::vector<std::string>{"Gravis UltraSound (GF1 hardware mixing)", "Pro Audio Spectrum",
                                            "Pro Audio Spectrum plus", "Pro Audio Spectrum 16",
                                            "Windows Sound System (Crystal/Analog CODEC)",
                                            "Sound Blaster 1.0 or clone (DSP v1.xx)", "Sound Blaster 1.5 (DSP v2.00)",
                                            "Sound Blaster 2.0 (DSP v2.01)", "Sound Blaster Pro (DSP v3.xx)",
                                            "Sound Blaster 16 (DSP v4.00+)", "No Sound"}));
    }
}

TEST_F(SetupTest, EscOnTheCardListLeavesTheDetectedDeviceForSoundInit) {
    EXPECT_EQ(Run({"{down}{down}{esc}"}), 0);
    EXPECT_EQ(SoundDeviceNumber, 0);
    EXPECT_EQ(SoundCardType, -1);
    EXPECT_EQ(SoundPort, -1);
    SoundInit();  // detects that device again
    EXPECT_EQ(SoundCurrentDevice, KitDevices[0]);
    EXPECT_EQ(SoundCurrentDevice->Port, InstalledUltraSoundPort);
}

TEST_F(SetupTest, EachCardAsksWhatItsFlagsLetAUserSet) {
    const std::vector<std::string> all = {"Select Sound Card",
                                          "Select Sound Card I/O Port Address",
                                          "Select Sound Card IRQ Number",
                                          "Select Sound Card DMA Channel Number",
                                          "Select mixing rate",
                                          "Select output mode"};
    const std::vector<std::string> fourModes = {"8-bit mono", "8-bit stereo", "16-bit mono", "16-bit stereo"};
    struct Case {
        int Item;
        std::vector<std::string> Titles, Modes;
        int16_t Device, CardType, Port, Irq, Dma;
    } cases[] = {
        {0, {all[0], all[1], all[5]}, {"16-bit mono", "16-bit stereo"}, 0, 1, 0x240, -1, -1},
        {3, all, fourModes, 1, 3, 0x388, 15, 5},
        {4, all, fourModes, 2, 1, 0x530, 9, 3},
        {7, all, fourModes, 3, 3, 0x220, 5, 1},
        {10, {all[0]}, {}, 4, 1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Item);
        TearDown();
        PowerUp("gus,pas,wss,sb");
        EXPECT_EQ(Run({Keys("{down}", c.Item) + "{enter}", "{enter}", "{enter}", "{enter}", "{enter}", "{enter}"}), 1);
        EXPECT_EQ(StepsTyped, c.Titles.size());
        std::vector<std::string> titles;
        for (const SeenScreen& s : Screens) titles.push_back(s.Title());
        EXPECT_EQ(titles, c.Titles);
        if (!c.Modes.empty()) {
            EXPECT_EQ(Screens.back().Items(), c.Modes);
            EXPECT_EQ(Screens.back().Marked(), "16-bit mono");
            EXPECT_EQ(SoundOutputMode, 9);
            EXPECT_EQ(SoundMixRate, 44100);
        }
        EXPECT_EQ(SoundDeviceNumber, c.Device);
        EXPECT_EQ(SoundCardType, c.CardType);
        EXPECT_EQ(SoundPort, c.Port);  // the record's own port, marked first
        EXPECT_EQ(SoundIrq, c.Irq);
        EXPECT_EQ(SoundDma, c.Dma);
    }
}

TEST_F(SetupTest, EscOnAListCancelsAndKeepsWhatWasAnsweredBefore) {
    // Sound Blaster 2.0, then Esc on its n-th question; the answers before it stay.
    struct Case {
        int Confirmed;
        int16_t Port, Irq, Dma;
        uint16_t MixRate;
    } cases[] = {{0, -1, -1, -1, 44100},
                 {1, 0x220, -1, -1, 44100},
                 {2, 0x220, 5, -1, 44100},
                 {3, 0x220, 5, 1, 44100},
                 {4, 0x220, 5, 1, 22050}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Confirmed);
        TearDown();
        PowerUp("gus,pas,wss,sb");
        std::vector<std::string> steps = {Keys("{down}", 7) + "{enter}"};
        for (int i = 0; i < c.Confirmed; ++i) steps.push_back(i == 3 ? "{up}{up}{up}{enter}" : "{enter}");
        steps.push_back("{esc}");
        EXPECT_EQ(Run(steps), 0);
        EXPECT_EQ(StepsTyped, steps.size());
        EXPECT_EQ(SoundDeviceNumber, 3);
        EXPECT_EQ(SoundCardType, 3);
        EXPECT_EQ(SoundPort, c.Port);
        EXPECT_EQ(SoundIrq, c.Irq);
        EXPECT_EQ(SoundDma, c.Dma);
        EXPECT_EQ(SoundMixRate, c.MixRate);
        EXPECT_EQ(SoundOutputMode, 0);
    }
}

TEST_F(SetupTest, APortIsTypedInHexadecimal) {
    // Sound Blaster 2.0, then Other.
    EXPECT_EQ(Run({Keys("{down}", 7) + "{enter}", Keys("{down}", 6) + "{enter}", "2g0{enter}", "22a{enter}", "{esc}"}),
              0);
    ASSERT_EQ(Screens.size(), 5u);
    EXPECT_EQ(Screens[1].Items(), (std::vector<std::string>{"210h", "220h", "230h", "240h", "250h", "260h", "Other"}));
    EXPECT_EQ(Screens[1].Marked(), "220h");
    EXPECT_EQ(Screens[2].Text(16, 11, 50), "Enter Sound Card I/O Port Address (in HEXADECIMAL)");
    EXPECT_EQ(Screens[3].Text(17, 13, 3), "   ") << "2g0 brings the box back empty";
    EXPECT_EQ(Screens[3].CursorCell, 12 * 80 + 16);
    EXPECT_EQ(Screens[4].Title(), "Select Sound Card IRQ Number");
    EXPECT_EQ(SoundPort, 0x22A);

    Run({Keys("{down}", 7) + "{enter}", Keys("{down}", 6) + "{enter}", "{enter}", "{esc}"});
    EXPECT_EQ(SoundPort, 0) << "empty text reads as 0";
    SoundPort = -1;
    Run({Keys("{down}", 7) + "{enter}", Keys("{down}", 6) + "{enter}", "2FF{esc}", "{esc}"});
    EXPECT_EQ(SoundPort, -1) << "Esc in the box leaves the port";
    EXPECT_EQ(Screens.back().Title(), "Select Sound Card IRQ Number") << "and the next question follows";
}

TEST_F(SetupTest, ARateIsTypedInDecimalUpTo65535) {
    // Sound Blaster 2.0: port, IRQ and DMA as marked, then Other.
    EXPECT_EQ(Run({Keys("{down}", 7) + "{enter}", "{enter}", "{enter}", "{enter}", "{down}{down}{enter}",
                   "70000{enter}", "123456", "{bs}{bs}{bs}{bs}{bs}{bs}", "{bs}", "22050{enter}", "{esc}"}),
              0);
    ASSERT_EQ(Screens.size(), 11u);
    EXPECT_EQ(Screens[4].Items(), (std::vector<std::string>{"8000Hz", "11025Hz", "16000Hz", "22050Hz", "32000Hz",
                                                            "38000Hz", "44100Hz", "Other"}));
    EXPECT_EQ(Screens[4].Marked(), "44100Hz");
    const int x = 40 - (30 + 3) / 2;
    EXPECT_EQ(Screens[5].Text(x + 2, 11, 30), "Enter Mixing Rate (in DECIMAL)");
    EXPECT_EQ(Screens[6].Text(x + 3, 13, 5), "     ") << "70000 brings the box back";
    EXPECT_EQ(Screens[7].Text(x + 3, 13, 6), "12345 ") << "a sixth character is not taken";
    EXPECT_EQ(Screens[7].CursorCell, 12 * 80 + x + 2 + 5);
    EXPECT_EQ(Screens[8].Text(x + 3, 13, 5), "     ");
    EXPECT_EQ(Screens[9].Text(x + 3, 13, 5), "     ") << "Backspace on empty text does nothing";
    EXPECT_EQ(Screens[9].CursorCell, 12 * 80 + x + 2);
    EXPECT_EQ(Screens[10].Title(), "Select output mode");
    EXPECT_EQ(SoundMixRate, 22050);
}

TEST_F(SetupTest, TheEntryBoxIsDrawnCellForCell) {
    char text[6];
    const char* prompt = "Enter Mixing Rate (in DECIMAL)";
    EXPECT_EQ(Run({"12", "{enter}"}, [&] { return SetupEntry(prompt, 5, text); }), 1);
    EXPECT_STREQ(text, "12");
    const int L = 30, w = L + 2, x = 40 - (L + 3) / 2;
    const SeenScreen& s = Screens[1];
    auto expect = [&](int row, std::vector<Span> runs) {
        int column = x;
        for (const Span& r : runs)
            for (int i = 0; i < r.Count; ++i, ++column) {
                EXPECT_EQ(s.Char(column, row), r.Char) << row << ", " << column;
                EXPECT_EQ(s.Attr(column, row), r.Attr) << row << ", " << column;
            }
        EXPECT_EQ(column, x + w + 2);
    };
    expect(10, {{0, 1, 0xDB, 0x3B}, {0, w, 0xDF, 0x3B}, {0, 1, 0xDB, 0x38}});
    std::vector<Span> promptRow = {{0, 1, 0xDB, 0x3B}, {0, 1, ' ', 0x3B}};
    for (int i = 0; i < L; ++i) promptRow.push_back({0, 1, static_cast<uint8_t>(prompt[i]), 0x30});
    promptRow.push_back({0, 1, ' ', 0x38});
    promptRow.push_back({0, 1, 0xDB, 0x38});
    expect(11, promptRow);
    expect(12, {{0, 1, 0xDB, 0x3B},
                {0, 1, ' ', 0x3B},
                {0, 1, 0xDA, 0x38},
                {0, w - 4, 0xC4, 0x38},
                {0, 1, 0xBF, 0x3B},
                {0, 1, ' ', 0x3B},
                {0, 1, 0xDB, 0x38}});
    expect(13, {{0, 1, 0xDB, 0x3B},
                {0, 1, ' ', 0x3B},
                {0, 1, 0xB3, 0x38},
                {0, 1, '1', 0x30},
                {0, 1, '2', 0x30},
                {0, w - 6, ' ', 0x30},
                {0, 1, 0xB3, 0x3B},
                {0, 1, ' ', 0x3B},
                {0, 1, 0xDB, 0x38}});
    expect(14, {{0, 1, 0xDB, 0x3B},
                {0, 1, ' ', 0x3B},
                {0, 1, 0xC0, 0x38},
                {0, w - 4, 0xC4, 0x3B},
                {0, 1, 0xD9, 0x3B},
                {0, 1, ' ', 0x3B},
                {0, 1, 0xDB, 0x38}});
    expect(15, {{0, 1, 0xDB, 0x3B}, {0, w, 0xDC, 0x38}, {0, 1, 0xDB, 0x38}});
    EXPECT_EQ(Screens[0].CursorCell, 12 * 80 + x + 2) << "just after the empty text";
    EXPECT_EQ(s.CursorCell, 12 * 80 + x + 4) << "just after 12";
    EXPECT_EQ(VgaCursor().Cell, 25 * 80) << "parked at the end";
}

TEST_F(SetupTest, TheMenuScrollsBothWaysAndStopsAtItsEnds) {
    std::vector<std::string> names;
    std::vector<const char*> items;
    for (int i = 1; i <= 20; ++i) names.push_back("Item " + std::to_string(i));
    for (const std::string& n : names) items.push_back(n.c_str());
    auto rows = [](const SeenScreen& s) {
        std::vector<std::string> items = s.Items();
        return items.front() + " .. " + items.back() + " marked " + s.Marked();
    };
    int16_t result =
        Run({"{up}", Keys("{down}", 13), "{down}", Keys("{down}", 5), "{down}", Keys("{up}", 14), "{enter}"},
            [&] { return SetupMenu("Twenty", items.data(), 20, 0); });
    ASSERT_EQ(Screens.size(), 7u);
    EXPECT_EQ(Screens[0].Title(), "Twenty");
    EXPECT_EQ(rows(Screens[0]), "Item 1 .. Item 14 marked Item 1");
    EXPECT_EQ(rows(Screens[1]), "Item 1 .. Item 14 marked Item 1") << "Up on the first item";
    EXPECT_EQ(rows(Screens[2]), "Item 1 .. Item 14 marked Item 14");
    EXPECT_EQ(rows(Screens[3]), "Item 2 .. Item 15 marked Item 15");
    EXPECT_EQ(rows(Screens[4]), "Item 7 .. Item 20 marked Item 20");
    EXPECT_EQ(rows(Screens[5]), "Item 7 .. Item 20 marked Item 20") << "Down on the last item";
    EXPECT_EQ(rows(Screens[6]), "Item 6 .. Item 19 marked Item 6");
    EXPECT_EQ(result, 5);

    Run({"{enter}"}, [&] { return SetupMenu("Three", items.data(), 3, 2); });
    EXPECT_EQ(Screens[0].Items(), (std::vector<std::string>{"Item 1", "Item 2", "Item 3"}));
    EXPECT_EQ(Screens[0].Marked(), "Item 3");
    for (int row = 10; row <= 20; ++row)
        for (int column = 10; column <= 71; ++column) {
            EXPECT_EQ(Screens[0].Char(column, row), ' ');
            EXPECT_EQ(Screens[0].Attr(column, row), 0x70) << "rows with no item are blank in 70h";
        }
}

}  // namespace

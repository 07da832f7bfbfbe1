// ULTRASND and BLASTER read alike by the kit, as a driver finds its card, and by the PC that placed it.
#include <gtest/gtest.h>

#include <array>
#include "cards/card_variables.h"
#include "soundkit/card_environment.h"

namespace {

TEST(CardEnvironment, TheKitAndThePcReadUltraSndAlike) {
    const struct {
        const char* Text;
        bool Valid;
        uint16_t Port;
        uint8_t PlayDma, RecordDma, Gf1Irq, MidiIrq;
    } cases[] = {
        {"240,3,3,5,5", true, 0x240, 3, 3, 5, 5}, {"2a0,1,7,15,11", true, 0x2A0, 1, 7, 15, 11},
        {"FFF,0,0,0,0", true, 0xFFF, 0, 0, 0, 0}, {"1000,3,3,5,5", false, 0, 0, 0, 0, 0},
        {"240,8,3,5,5", false, 0, 0, 0, 0, 0},    {"240,3,3,16,5", false, 0, 0, 0, 0, 0},
        {"240,3,3,5", false, 0, 0, 0, 0, 0},      {"240,3,3,5,5,", false, 0, 0, 0, 0, 0},
        {"240,3,3,5,5 ", false, 0, 0, 0, 0, 0},   {" 240,3,3,5,5", false, 0, 0, 0, 0, 0},
        {"240,,3,5,5", false, 0, 0, 0, 0, 0},     {"", false, 0, 0, 0, 0, 0},
        {nullptr, false, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text ? c.Text : "(unset)");
        UltraSndSettings pc{};
        KitUltraSnd kit{};
        ASSERT_EQ(ParseUltraSnd(c.Text, &pc), c.Valid);
        ASSERT_EQ(KitParseUltraSnd(c.Text, &kit), c.Valid);
        if (!c.Valid) continue;
        for (auto got : {std::array<int, 5>{pc.Port, pc.PlayDma, pc.RecordDma, pc.Gf1Irq, pc.MidiIrq},
                         std::array<int, 5>{kit.Port, kit.PlayDma, kit.RecordDma, kit.Gf1Irq, kit.MidiIrq}})
            EXPECT_EQ(got, (std::array<int, 5>{c.Port, c.PlayDma, c.RecordDma, c.Gf1Irq, c.MidiIrq}));
    }
}

TEST(CardEnvironment, TheKitAndThePcReadBlasterAlike) {
    const struct {
        const char* Text;
        bool Valid;
        uint16_t Port;
        uint8_t Irq, Dma, HighDma, Type;
    } cases[] = {
        {"A220 I5 D1 H5 T6", true, 0x220, 5, 1, 5, 6},
        {"T3 D3 I7 A240", true, 0x240, 7, 3, 0, 3},
        {"a260 i10 d0 p330 m220 e620", true, 0x260, 10, 0, 0, 0},
        {"  A220  I5 D1  ", true, 0x220, 5, 1, 0, 0},
        {"A220 I5 D1 A240", true, 0x240, 5, 1, 0, 0},
        {"A240", false, 0, 0, 0, 0, 0},
        {"A220 I5", false, 0, 0, 0, 0, 0},
        {"A220 I16 D1", false, 0, 0, 0, 0, 0},
        {"A220 I5 D8", false, 0, 0, 0, 0, 0},
        {"A220 I5 D1 H8", false, 0, 0, 0, 0, 0},
        {"A220 I5 D1 T256", false, 0, 0, 0, 0, 0},
        {"A220,I5,D1", false, 0, 0, 0, 0, 0},
        {"A220 I5 D1 X1", false, 0, 0, 0, 0, 0},
        {"A I5 D1", false, 0, 0, 0, 0, 0},
        {"A1000 I5 D1", false, 0, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0, 0},
        {nullptr, false, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text ? c.Text : "(unset)");
        BlasterSettings pc{};
        KitBlaster kit{};
        ASSERT_EQ(ParseBlaster(c.Text, &pc), c.Valid);
        ASSERT_EQ(KitParseBlaster(c.Text, &kit), c.Valid);
        if (!c.Valid) continue;
        for (auto got : {std::array<int, 5>{pc.Port, pc.Irq, pc.Dma, pc.HighDma, pc.Type},
                         std::array<int, 5>{kit.Port, kit.Irq, kit.Dma, kit.HighDma, kit.Type}})
            EXPECT_EQ(got, (std::array<int, 5>{c.Port, c.Irq, c.Dma, c.HighDma, c.Type}));
    }
}

}  // namespace

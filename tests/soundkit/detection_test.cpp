// Detection: the records before it, search order, ULTRASND and BLASTER, cards at their own ports.
#include <cstring>
#include "kit_fixture.h"
#include "soundkit/error_codes.h"

namespace {

struct RecordCase {
    uint16_t Device;
    uint16_t SetupFlags, Port, Irq, Dma, NumCardTypes, OutputModes;
    std::vector<const char*> Names;
    std::vector<uint16_t> Ports;
};

TEST_F(KitTest, RecordsHoldTheirCardsBeforeDetection) {
    const RecordCase cases[] = {
        {Gus, 0x11, 0x220, 0, 0, 1, 0x0B, {"Gravis UltraSound (GF1 hardware mixing)"},
         {0x210, 0x220, 0x230, 0x240, 0x250, 0x260}},
        {Pas, 0x1F, 0x388, 15, 5, 3, 0x0F,
         {"Pro Audio Spectrum", "Pro Audio Spectrum plus", "Pro Audio Spectrum 16"},
         {0x388, 0x384, 0x38C, 0x288}},
        {Wss, 0x1F, 0x530, 9, 3, 1, 0x0F, {"Windows Sound System (Crystal/Analog CODEC)"},
         {0x530, 0x604, 0xE80, 0xF40}},
        {Sb, 0x1F, 0x220, 5, 1, 5, 0x0F,
         {"Sound Blaster 1.0 or clone (DSP v1.xx)", "Sound Blaster 1.5 (DSP v2.00)", "Sound Blaster 2.0 (DSP v2.01)",
          "Sound Blaster Pro (DSP v3.xx)", "Sound Blaster 16 (DSP v4.00+)"},
         {0x210, 0x220, 0x230, 0x240, 0x250, 0x260}},
        {NoSound, 0, 0, 0, 0, 1, 0, {"No Sound"}, {}},
    };
    ASSERT_EQ(KitDeviceCount, 5);
    for (const RecordCase& c : cases) {
        const SoundDevice* d = KitDevices[c.Device];
        SCOPED_TRACE(c.Names[0]);
        EXPECT_EQ(d->SetupFlags, c.SetupFlags);
        EXPECT_EQ(d->Port, c.Port);
        EXPECT_EQ(d->Irq, c.Irq);
        EXPECT_EQ(d->Dma, c.Dma);
        ASSERT_EQ(d->NumCardTypes, c.NumCardTypes);
        EXPECT_EQ(d->OutputModes, c.OutputModes);
        for (uint16_t i = 0; i < d->NumCardTypes; ++i) EXPECT_STREQ(d->CardTypeNames[i], c.Names[i]);
        ASSERT_EQ(d->NumPorts, c.Ports.size());
        for (uint16_t i = 0; i < d->NumPorts; ++i) EXPECT_EQ(d->Ports[i], c.Ports[i]);
    }
}

TEST_F(KitTest, DetectionTakesTheFirstInstalledCardInSearchOrder) {
    const struct {
        const char* Cards;
        int Found;
    } cases[] = {{"gus,pas,wss,sb", Gus}, {"sb,wss,pas", Pas}, {"wss,sb", Wss}, {"sb", Sb}, {"none", NoSound}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cards);
        PowerUp(c.Cards, true);
        EXPECT_EQ(Detect(), c.Found);
    }
}

TEST_F(KitTest, DetectionFillsInWhatTheCardsHave) {
    uint16_t found = 0;
    for (uint16_t d : {Gus, Pas, Wss, Sb}) {
        ASSERT_EQ(KitDevices[d]->DeviceDetect(&found), 0);
        EXPECT_EQ(found, 1) << d;
    }
    EXPECT_EQ(KitDevices[Gus]->Port, 0x240);
    EXPECT_EQ(KitDevices[Gus]->Dma, 3);
    EXPECT_EQ(KitDevices[Gus]->Irq, 5);
    EXPECT_EQ(KitDevices[Pas]->Port, 0x388);
    EXPECT_EQ(KitDevices[Pas]->CardType, 3);
    EXPECT_EQ(KitDevices[Wss]->Port, 0x530);
    EXPECT_EQ(KitDevices[Sb]->Port, 0x220);
    EXPECT_EQ(KitDevices[Sb]->Irq, 5);
    EXPECT_EQ(KitDevices[Sb]->Dma, 1);
    EXPECT_EQ(KitDevices[Sb]->CardType, 5);
}

TEST_F(KitTest, UltraSndIsReadAsOnDos) {
    const struct {
        const char* Value;
        bool Found;
    } cases[] = {
        {"240,1,1,7,11", true}, {"240,3,3,5,5", true}, {"220,3,3,5,5", false},  // the card sits at 240h
        {"240,3,3,5", false},   {"240,3,3,5,5,", false}, {"24x,3,3,5,5", false}, {"240,8,3,5,5", false},
        {"240,3,3,16,5", false}, {"", false},           {",,,,", false},         {"FFFFFFFF,3,3,5,5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        setenv("ULTRASND", c.Value, 1);
        uint16_t found = 7;
        EXPECT_EQ(KitDevices[Gus]->DeviceDetect(&found), 0);
        EXPECT_EQ(found, c.Found ? 1 : 0);
    }
    setenv("ULTRASND", "240,1,2,7,11", 1);
    uint16_t found;
    KitDevices[Gus]->DeviceDetect(&found);
    EXPECT_EQ(KitDevices[Gus]->Dma, 1);
    EXPECT_EQ(KitDevices[Gus]->Irq, 7);
    // A wrong variable moves detection on to the next card.
    setenv("ULTRASND", "260,1,1,7,7", 1);
    EXPECT_EQ(Detect(), Pas);
}

TEST_F(KitTest, BlasterIsReadAsOnDos) {
    const struct {
        const char* Value;
        bool Found;
    } cases[] = {
        {"A220 I7 D3", true},         {"a220 i5 d1 h5 t6 p330", true}, {"  A220  I5 D1 T6 ", true},
        {"A240 I5 D1 H5 T6", false},  {"I5 D1 H5 T6", false},          {"A220 D1", false},
        {"A220 I5 D1 X9", false},     {"A220I5D1", false},             {"A220 I99 D1", false},
        {"A2G0 I5 D1", false},        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        setenv("BLASTER", c.Value, 1);
        uint16_t found = 7;
        EXPECT_EQ(KitDevices[Sb]->DeviceDetect(&found), 0);
        EXPECT_EQ(found, c.Found ? 1 : 0);
    }
    setenv("BLASTER", "A220 I7 D3", 1);
    uint16_t found;
    KitDevices[Sb]->DeviceDetect(&found);
    EXPECT_EQ(KitDevices[Sb]->Irq, 7);
    EXPECT_EQ(KitDevices[Sb]->Dma, 3);
}

TEST_F(KitTest, TheCardsSitWhereTheirVariablesPutThem) {
    const struct {
        const char* UltraSnd;
        const char* Blaster;
        uint16_t GusPort, SbPort;  // 0: not found
    } cases[] = {
        {"210,1,1,7,11", "A260 I7 D3", 0x210, 0x260}, {"250,3,3,5,5", "A210 I5 D1", 0x250, 0x210},
        {"260,3,3,5,5", "A250 I5 D1 T6", 0x260, 0x250}, {"280,3,3,5,5", "A280 I5 D1", 0, 0},
        {"245,3,3,5,5", "A225 I5 D1", 0, 0},           {"250,3,3,5", "A250 I5", 0, 0},
        {"250,3,3,5,5 ", "A250 I5 D1 X", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.UltraSnd << " / " << c.Blaster);
        PowerUp("gus,sb", true, nullptr, c.UltraSnd, c.Blaster);
        for (uint16_t n : {Gus, Sb}) {
            uint16_t found = 7;
            ASSERT_EQ(KitDevices[n]->DeviceDetect(&found), 0);
            uint16_t want = n == Gus ? c.GusPort : c.SbPort;
            EXPECT_EQ(found, want ? 1 : 0) << n;
            if (!want) continue;
            EXPECT_EQ(KitDevices[n]->Port, want);
            EXPECT_EQ(KitDevices[n]->DeviceInit(44100, 0), 0);
            EXPECT_EQ(KitDevices[n]->DeviceClose(), 0);
        }
    }
}

TEST_F(KitTest, TypicalVariablesComeOnlyWithTheirCards) {
    PowerUp("pas,wss", true);
    uint16_t found = 7;
    EXPECT_EQ(KitDevices[Gus]->DeviceDetect(&found), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(KitDevices[Sb]->DeviceDetect(&found), 0);
    EXPECT_EQ(found, 0);
    // The host's own variable is read even so; the card is still missing.
    setenv("BLASTER", "A220 I5 D1", 1);
    EXPECT_EQ(KitDevices[Sb]->DeviceDetect(&found), 0);
    EXPECT_EQ(found, 0);
}

TEST_F(KitTest, ACardAnswersOnlyAtItsOwnPort) {
    const struct {
        uint16_t Device, Wrong, Right;
    } cases[] = {{Gus, 0x220, 0x240}, {Pas, 0x384, 0x388}, {Wss, 0x604, 0x530}, {Sb, 0x240, 0x220}};
    for (const auto& c : cases) {
        SoundDevice* d = KitDevices[c.Device];
        SCOPED_TRACE(d->CardTypeNames[0]);
        d->Port = c.Wrong;
        EXPECT_EQ(d->DeviceInit(44100, 0), ErrorHardwareFailure);
        d->Port = c.Right;
        EXPECT_EQ(d->DeviceInit(44100, 0), 0);
        EXPECT_EQ(d->DeviceClose(), 0);
    }
    PowerUp("none", true);
    for (uint16_t d : {Gus, Pas, Wss, Sb}) {
        KitDevices[d]->Port = Saved[d].Port;
        if (d == Gus) KitDevices[d]->Port = 0x240;
        EXPECT_EQ(KitDevices[d]->DeviceInit(44100, 0), ErrorHardwareFailure) << d;
    }
    EXPECT_EQ(KitDevices[NoSound]->DeviceInit(44100, 0), 0);
}

}  // namespace

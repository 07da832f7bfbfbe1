// The installed-cards setting, its refusals, and the DOS environment preferring the host's values.
#include "kit_fixture.h"
#include "pc/dos_environment.h"

namespace {

TEST_F(KitTest, InstalledCardsSetting) {
    const struct {
        const char* Value;
        bool Gus, Pas, Wss, Sb;
    } cases[] = {{nullptr, true, true, true, true},  {"", true, true, true, true},
                 {"none", false, false, false, false}, {"sb", false, false, false, true},
                 {"gus,sb,gus", true, false, false, true}, {"wss,pas", false, true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value ? c.Value : "(unset)");
        std::string error;
        ASSERT_TRUE(SoundCardsConfigure(c.Value, nullptr, true, &error));
        EXPECT_EQ(SoundCardInstalled(SoundCard::UltraSound), c.Gus);
        EXPECT_EQ(SoundCardInstalled(SoundCard::ProAudioSpectrum), c.Pas);
        EXPECT_EQ(SoundCardInstalled(SoundCard::WindowsSoundSystem), c.Wss);
        EXPECT_EQ(SoundCardInstalled(SoundCard::SoundBlaster), c.Sb);
        EXPECT_EQ(DosGetEnv("ULTRASND") != nullptr, c.Gus);
        EXPECT_EQ(DosGetEnv("BLASTER") != nullptr, c.Sb);
    }
}

TEST_F(KitTest, BadSettingsAreRefusedWithOneLine) {
    for (const char* bad : {"gus,", "GUS", "gus,awe32", "none,sb", ",", "gus sb"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(SoundCardsConfigure(bad, nullptr, true, &error));
        EXPECT_EQ(error.rfind("RETRACE_CARDS: ", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    std::string error;
    EXPECT_FALSE(SoundCardsConfigure(nullptr, "/nonexistent-folder/x.wav", true, &error));
    EXPECT_EQ(error.rfind("RETRACE_WAV: ", 0), 0u) << error;
}

// What the host shows as the card in use: the one whose device started the sound.
TEST_F(KitTest, TheCardInUseIsTheOneThatStartedTheOutput) {
    SoundCard card;
    EXPECT_FALSE(SoundCardInUse(&card));
    const struct {
        int Device;
        SoundCard Card;
        const char* Name;
    } cases[] = {{Pas, SoundCard::ProAudioSpectrum, "Pro Audio Spectrum"},
                 {Sb, SoundCard::SoundBlaster, "Sound Blaster"},
                 {Gus, SoundCard::UltraSound, "UltraSound"},
                 {Wss, SoundCard::WindowsSoundSystem, "Windows Sound System"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        uint16_t found = 0;
        ASSERT_EQ(KitDevices[c.Device]->DeviceDetect(&found), 0);
        ASSERT_EQ(found, 1);
        ASSERT_EQ(KitDevices[c.Device]->DeviceInit(44100, 0), 0);
        ASSERT_TRUE(SoundCardInUse(&card));
        EXPECT_EQ(card, c.Card);
        EXPECT_STREQ(SoundCardName(card), c.Name);
        KitDevices[c.Device]->DeviceClose();
    }
    std::string error;
    ASSERT_TRUE(SoundCardsConfigure("sb", nullptr, true, &error));
    EXPECT_FALSE(SoundCardInUse(&card));  // a new set of cards, none playing yet
}

// The card in use is the card that plays, wherever ULTRASND and BLASTER put it.
TEST_F(KitTest, TheCardInUseIsKnownAtAnyPort) {
    const struct {
        const char *Cards, *UltraSnd, *Blaster;
        int Device;
        SoundCard Card;
    } cases[] = {{"gus,pas,wss,sb", "260,3,3,5,5", nullptr, Gus, SoundCard::UltraSound},
                 {"gus", "220,3,3,5,5", nullptr, Gus, SoundCard::UltraSound},
                 {"sb", nullptr, "A240 I5 D1 H5 T6", Sb, SoundCard::SoundBlaster},
                 {"gus,sb", "210,3,3,5,5", "A260 I5 D1", Sb, SoundCard::SoundBlaster}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Cards) + " " + (c.UltraSnd ? c.UltraSnd : "") + " " + (c.Blaster ? c.Blaster : ""));
        PowerUp(c.Cards, true, nullptr, c.UltraSnd, c.Blaster);
        uint16_t found = 0;
        ASSERT_EQ(KitDevices[c.Device]->DeviceDetect(&found), 0);
        ASSERT_EQ(found, 1);
        ASSERT_EQ(KitDevices[c.Device]->DeviceInit(44100, 0), 0);
        SoundCard card;
        ASSERT_TRUE(SoundCardInUse(&card));
        EXPECT_EQ(card, c.Card);
        KitDevices[c.Device]->DeviceClose();
    }
}

// Two installed cards on shared ports would both answer there: such a setting is
// refused in one line naming both; cards apart, or one of them out, are taken.
TEST_F(KitTest, CardsOnSharedPortsAreRefused) {
    const struct {
        const char *Cards, *UltraSnd, *Blaster;
        bool Refused;
    } cases[] = {{"gus,sb", "220,3,3,5,5", nullptr, true},
                 {nullptr, nullptr, "A240 I5 D1", true},
                 {"gus,sb", "250,3,3,5,5", "A250 I7 D3", true},
                 {"gus", "220,3,3,5,5", nullptr, false},
                 {"sb", nullptr, "A240 I5 D1", false},
                 {"gus,sb", "250,3,3,5,5", "A240 I5 D1", false},
                 {"gus,pas,wss,sb", "230,3,3,5,5", nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Cards ? c.Cards : "(all)") + " " + (c.UltraSnd ? c.UltraSnd : "") + " " +
                     (c.Blaster ? c.Blaster : ""));
        c.UltraSnd ? setenv("ULTRASND", c.UltraSnd, 1) : unsetenv("ULTRASND");
        c.Blaster ? setenv("BLASTER", c.Blaster, 1) : unsetenv("BLASTER");
        std::string error;
        EXPECT_EQ(SoundCardsConfigure(c.Cards, nullptr, true, &error), !c.Refused) << error;
        if (!c.Refused) continue;
        EXPECT_NE(error.find("UltraSound"), std::string::npos) << error;
        EXPECT_NE(error.find("Sound Blaster"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST_F(KitTest, DosEnvironmentPrefersTheHost) {
    EXPECT_STREQ(DosGetEnv("ULTRASND"), "240,3,3,5,5");
    EXPECT_STREQ(DosGetEnv("BLASTER"), "A220 I5 D1 H5 T6");
    setenv("BLASTER", "A240 I7 D3", 1);
    EXPECT_STREQ(DosGetEnv("BLASTER"), "A240 I7 D3");
    setenv("ULTRASND", "", 1);
    EXPECT_EQ(DosGetEnv("ULTRASND"), nullptr);
    EXPECT_EQ(DosGetEnv("PATH_NOT_ON_THIS_PC_X"), nullptr);
}

}  // namespace

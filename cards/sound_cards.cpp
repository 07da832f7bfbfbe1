// The installed cards put at their ports, and which of them plays.
#include "cards/sound_cards.h"

#include <iterator>
#include "cards/card_variables.h"
#include "cards/pro_audio_card.h"
#include "cards/sound_blaster_card.h"
#include "cards/ultrasound_card.h"
#include "cards/windows_sound_system_card.h"
#include "pc/dos_environment.h"
#include "pc/ports.h"

namespace {

constexpr const char* FullNames[] = {"UltraSound", "Pro Audio Spectrum", "Windows Sound System", "Sound Blaster"};
bool Installed[SoundCardCount] = {};
static_assert(std::size(FullNames) == SoundCardCount);
SoundCard InUse = SoundCard::UltraSound;
bool AnyInUse = false;

// The UltraSound's and the Sound Blaster's base port jumpers: 210h to 260h.
bool JumperPort(uint16_t port) { return port >= 0x210 && port <= 0x260 && (port & 0xF) == 0; }

// Where ULTRASND puts the UltraSound; its usual port when it names none it can take.
uint16_t UltraSoundPort() {
    UltraSndSettings settings;
    if (ParseUltraSnd(DosGetEnv("ULTRASND"), &settings) && JumperPort(settings.Port)) return settings.Port;
    return InstalledUltraSoundPort;
}

uint16_t SoundBlasterPort() {
    BlasterSettings settings;
    if (ParseBlaster(DosGetEnv("BLASTER"), &settings) && JumperPort(settings.Port)) return settings.Port;
    return InstalledSoundBlasterPort;
}

// The Sound Blaster's DMA channels as BLASTER gives them; its usual ones otherwise.
void SoundBlasterDma(uint8_t* dma, uint8_t* highDma) {
    BlasterSettings settings;
    bool given = ParseBlaster(DosGetEnv("BLASTER"), &settings) && JumperPort(settings.Port);
    *dma = given ? settings.Dma : InstalledSoundBlasterDma;
    *highDma = given && settings.HighDma != 0 ? settings.HighDma : InstalledSoundBlasterHighDma;
}

int Slot(SoundCard card) { return static_cast<int>(card); }

// Where each card would be with the PC's environment as it stands.
void PortsOfCards(uint16_t ports[SoundCardCount]) {
    ports[Slot(SoundCard::UltraSound)] = UltraSoundPort();
    ports[Slot(SoundCard::ProAudioSpectrum)] = InstalledProAudioSpectrumPort;
    ports[Slot(SoundCard::WindowsSoundSystem)] = InstalledWindowsSoundSystemPort;
    ports[Slot(SoundCard::SoundBlaster)] = SoundBlasterPort();
}

struct PortSpan {
    uint16_t First, Count;
};

// The ports a card at `port` answers at, as its model puts itself on the bus.
constexpr int MostSpans = static_cast<int>(std::size(PasRegisters));

int SpansOf(SoundCard card, uint16_t port, PortSpan spans[MostSpans]) {
    switch (card) {
    case SoundCard::UltraSound:
        spans[0] = {port, GusLowPortCount};
        spans[1] = {static_cast<uint16_t>(port + GusHighPorts), GusHighPortCount};
        return 2;
    case SoundCard::ProAudioSpectrum:
        for (int i = 0; i < MostSpans; ++i) spans[i] = {PasRegister(port, PasRegisters[i]), 1};
        return MostSpans;
    case SoundCard::WindowsSoundSystem:
        spans[0] = {port, WssPortCount};
        return 1;
    case SoundCard::SoundBlaster:
        spans[0] = {port, SbPortCount};
        return 1;
    }
    return 0;
}

bool Overlap(SoundCard a, uint16_t aPort, SoundCard b, uint16_t bPort) {
    PortSpan as[MostSpans], bs[MostSpans];
    int an = SpansOf(a, aPort, as), bn = SpansOf(b, bPort, bs);
    for (int i = 0; i < an; ++i)
        for (int k = 0; k < bn; ++k)
            if (as[i].First < bs[k].First + bs[k].Count && bs[k].First < as[i].First + as[i].Count) return true;
    return false;
}

}  // namespace

bool SoundCardsClash(const bool installed[SoundCardCount], SoundCardClash* clash) {
    uint16_t ports[SoundCardCount];
    PortsOfCards(ports);
    for (int a = 0; a < SoundCardCount; ++a)
        for (int b = a + 1; b < SoundCardCount; ++b) {
            if (!installed[a] || !installed[b]) continue;
            if (!Overlap(static_cast<SoundCard>(a), ports[a], static_cast<SoundCard>(b), ports[b])) continue;
            *clash = {static_cast<SoundCard>(a), static_cast<SoundCard>(b), ports[a], ports[b]};
            return true;
        }
    return false;
}

void SoundCardsInstall(const bool installed[SoundCardCount]) {
    for (int i = 0; i < SoundCardCount; ++i) Installed[i] = installed[i];
    AnyInUse = false;
    DosSetOwnEnv("ULTRASND", installed[Slot(SoundCard::UltraSound)] ? TypicalUltraSnd : nullptr);
    DosSetOwnEnv("BLASTER", installed[Slot(SoundCard::SoundBlaster)] ? TypicalBlaster : nullptr);
    RemovePortHandlers();
    uint16_t ports[SoundCardCount];
    PortsOfCards(ports);
    for (int i = 0; i < SoundCardCount; ++i)
        if (!installed[i]) ports[i] = 0;
    UltraSoundInstall(ports[Slot(SoundCard::UltraSound)]);
    ProAudioSpectrumInstall(ports[Slot(SoundCard::ProAudioSpectrum)], InstalledProAudioSpectrumRevision,
                            InstalledProAudioSpectrumDma);
    WindowsSoundSystemInstall(ports[Slot(SoundCard::WindowsSoundSystem)], InstalledWindowsSoundSystemDma);
    uint8_t dma, highDma;
    SoundBlasterDma(&dma, &highDma);
    SoundBlasterInstall(ports[Slot(SoundCard::SoundBlaster)], InstalledSoundBlasterDspMajor,
                        InstalledSoundBlasterDspMinor, dma, highDma);
}

bool SoundCardInstalled(SoundCard card) { return Installed[Slot(card)]; }

bool SoundCardInUse(SoundCard* card) {
    if (!AnyInUse) return false;
    *card = InUse;
    return true;
}

const char* SoundCardName(SoundCard card) { return FullNames[Slot(card)]; }

void SoundCardStartsPlaying(SoundCard card) {
    InUse = card;
    AnyInUse = true;
}

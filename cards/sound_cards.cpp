// The installed cards put at their ports, and which of them plays.
#include "cards/sound_cards.h"

#include "cards/card_variables.h"
#include "cards/pro_audio_card.h"
#include "cards/sound_blaster_card.h"
#include "cards/ultrasound_card.h"
#include "cards/windows_sound_system_card.h"
#include "pc/dos_environment.h"
#include "pc/ports.h"

namespace {

constexpr const char* FullNames[] = {"UltraSound", "Pro Audio Spectrum", "Windows Sound System", "Sound Blaster"};
bool Installed[SoundCardCount] = {true, true, true, true};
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

}  // namespace

void SoundCardsInstall(const bool installed[SoundCardCount]) {
    for (int i = 0; i < SoundCardCount; ++i) Installed[i] = installed[i];
    AnyInUse = false;
    DosSetOwnEnv("ULTRASND", installed[0] ? TypicalUltraSnd : nullptr);
    DosSetOwnEnv("BLASTER", installed[3] ? TypicalBlaster : nullptr);
    RemovePortHandlers();
    UltraSoundInstall(installed[0] ? UltraSoundPort() : 0);
    ProAudioSpectrumInstall(installed[1] ? InstalledProAudioSpectrumPort : 0, InstalledProAudioSpectrumRevision);
    WindowsSoundSystemInstall(installed[2] ? InstalledWindowsSoundSystemPort : 0);
    SoundBlasterInstall(installed[3] ? SoundBlasterPort() : 0, InstalledSoundBlasterDspMajor,
                        InstalledSoundBlasterDspMinor);
}

bool SoundCardInstalled(SoundCard card) { return Installed[static_cast<int>(card)]; }

bool SoundCardInUse(SoundCard* card) {
    if (!AnyInUse) return false;
    *card = InUse;
    return true;
}

const char* SoundCardName(SoundCard card) { return FullNames[static_cast<int>(card)]; }

void SoundCardStartsPlaying(uint16_t port) {
    constexpr uint16_t ports[] = {InstalledUltraSoundPort, InstalledProAudioSpectrumPort,
                                  InstalledWindowsSoundSystemPort, InstalledSoundBlasterPort};
    for (int i = 0; i < SoundCardCount; ++i) {
        if (ports[i] == port && Installed[i]) {
            InUse = static_cast<SoundCard>(i);
            AnyInUse = true;
        }
    }
}

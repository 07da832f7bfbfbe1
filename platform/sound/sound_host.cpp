// The installed cards read, put at their ports with the WAV file opened, and shut down at exit.
#include "platform/sound/sound_host.h"

#include <cstring>
#include "platform/dos_exit.h"
#include "platform/ports.h"
#include "platform/shown_value.h"
#include "platform/sound/card_variables.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/dos_environment.h"
#include "platform/sound/dma_playback.h"
#include "platform/sound/pro_audio_card.h"
#include "platform/sound/sound_blaster_card.h"
#include "platform/sound/ultrasound_card.h"
#include "platform/sound/wav_writer.h"
#include "platform/sound/windows_sound_system_card.h"

namespace {

// The index is the SoundCard value: these names, FullNames, Installed and the port list in
// SoundCardStartsPlaying must keep the enum's order.
constexpr const char* CardNames[] = {"gus", "pas", "wss", "sb"};
constexpr const char* FullNames[] = {"UltraSound", "Pro Audio Spectrum", "Windows Sound System", "Sound Blaster"};
bool Installed[4] = {true, true, true, true};
SoundCard InUse = SoundCard::UltraSound;
bool AnyInUse = false;
bool ShutdownRegistered = false;

// Fills cards from the list: "gus,sb" gives true, false, false, true, and naming a card twice does
// no harm. The word none counts only when it stands alone. An empty item, as after the comma in
// "gus,", is an unknown card.
bool ParseCards(const char* text, bool* cards, std::string* error) {
    for (int i = 0; i < 4; ++i) cards[i] = !text || !*text;
    if (!text || !*text || std::strcmp(text, "none") == 0) return true;
    const char* p = text;
    for (;;) {
        const char* end = std::strchr(p, ',');
        size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        int found = -1;
        // The length is compared as well, because strncmp alone would accept any longer word that
        // begins with a card's name.
        for (int i = 0; i < 4; ++i)
            if (std::strlen(CardNames[i]) == n && std::strncmp(p, CardNames[i], n) == 0) found = i;
        if (found < 0) {
            *error = "RETRACE_CARDS: unknown card " + ShownValue(std::string_view(p, n)) +
                     " (a comma list of gus, pas, wss, sb, or none)";
            return false;
        }
        cards[found] = true;
        if (!end) return true;
        p = end + 1;
    }
}

// The UltraSound's and the Sound Blaster's base port jumpers: 210h to 260h.
bool JumperPort(uint16_t port) { return port >= 0x210 && port <= 0x260 && (port & 0xF) == 0; }

// Where ULTRASND puts the UltraSound; its usual port when it names none it can take.
uint16_t UltraSoundPort() {
    UltraSndSettings settings;
    // A variable that parses but names a port off the jumper range, such as 250h plus 8, is
    // treated like one that does not parse.
    if (ParseUltraSnd(DosGetEnv("ULTRASND"), &settings) && JumperPort(settings.Port)) return settings.Port;
    return InstalledUltraSoundPort;
}

uint16_t SoundBlasterPort() {
    BlasterSettings settings;
    if (ParseBlaster(DosGetEnv("BLASTER"), &settings) && JumperPort(settings.Port)) return settings.Port;
    return InstalledSoundBlasterPort;
}

}  // namespace

bool SoundCardsConfigure(const char* installedCards, const char* wavPath, bool headless, std::string* error) {
    bool cards[4];
    // Parsed into a local array, so a bad list leaves the installed cards and the running sound as
    // they were.
    if (!ParseCards(installedCards, cards, error)) return false;
    DmaPlaybackStop();
    // Also completes the WAV file of an earlier configuration, which has to happen before the next
    // one is opened.
    AudioOutputShutdown();
    std::string reason;
    if (wavPath && *wavPath && !WavOpen(wavPath, &reason)) {
        *error = "RETRACE_WAV: " + reason;
        return false;
    }
    // Must come before the port lookups below: DosGetEnv asks SoundCardInstalled whether to supply
    // the typical ULTRASND or BLASTER value.
    for (int i = 0; i < 4; ++i) Installed[i] = cards[i];
    AnyInUse = false;
    // The port lookup takes the first range that matches, so a range left from an earlier
    // configuration would win over the new one.
    RemovePortHandlers();
    // Port 0 means not installed: the card drops its memory and registers no ports.
    UltraSoundInstall(cards[0] ? UltraSoundPort() : 0);
    ProAudioSpectrumInstall(cards[1] ? InstalledProAudioSpectrumPort : 0, InstalledProAudioSpectrumRevision);
    WindowsSoundSystemInstall(cards[2] ? InstalledWindowsSoundSystemPort : 0);
    SoundBlasterInstall(cards[3] ? SoundBlasterPort() : 0, InstalledSoundBlasterDspMajor,
                        InstalledSoundBlasterDspMinor);
    AudioOutputConfigure(!headless);
    // Configuring can happen more than once in a process, but the exit handler is registered only
    // the first time.
    if (!ShutdownRegistered) {
        AtDosExit(SoundCardsShutdown);
        ShutdownRegistered = true;
    }
    return true;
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
    for (int i = 0; i < 4; ++i) {
        if (ports[i] == port && Installed[i]) {
            InUse = static_cast<SoundCard>(i);
            AnyInUse = true;
        }
    }
}

void SoundCardsShutdown() {
    DmaPlaybackStop();
    AudioOutputShutdown();
}

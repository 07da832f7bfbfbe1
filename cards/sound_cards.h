// The PC's sound cards: which are installed, their usual resources, and the one playing.
#pragma once
#include <cstdint>

enum class SoundCard : uint8_t { UltraSound, ProAudioSpectrum, WindowsSoundSystem, SoundBlaster };
constexpr int SoundCardCount = 4;

// Their usual resources, as a well-equipped PC of the time had them. ULTRASND and
// BLASTER move the UltraSound and the Sound Blaster to a port they name (210h to
// 260h, as their jumpers can be set).
constexpr uint16_t InstalledUltraSoundPort = 0x240;
constexpr uint16_t InstalledProAudioSpectrumPort = 0x388;
constexpr uint8_t InstalledProAudioSpectrumRevision = 2;  // Pro Audio Spectrum 16
constexpr uint16_t InstalledWindowsSoundSystemPort = 0x530;
constexpr uint16_t InstalledSoundBlasterPort = 0x220;
constexpr uint8_t InstalledSoundBlasterDspMajor = 4;  // Sound Blaster 16
constexpr uint8_t InstalledSoundBlasterDspMinor = 5;
constexpr uint8_t InstalledSoundBlasterDma = 1;
constexpr uint8_t InstalledSoundBlasterHighDma = 5;
constexpr uint8_t InstalledProAudioSpectrumDma = 5;
constexpr uint8_t InstalledWindowsSoundSystemDma = 3;

// What the PC's own environment says of its UltraSound and Sound Blaster when the
// host's does not.
constexpr const char* TypicalUltraSnd = "240,3,3,5,5";
constexpr const char* TypicalBlaster = "A220 I5 D1 H5 T6";

// Puts the cards marked in `installed` (by SoundCard) on their ports, the others out
// of the PC, with the PC's own ULTRASND and BLASTER for those installed. Nothing plays
// yet.
void SoundCardsInstall(const bool installed[SoundCardCount]);

bool SoundCardInstalled(SoundCard card);

// The card whose sound the host's output carries: the one that started it last.
// false before any did.
bool SoundCardInUse(SoundCard* card);
// Its name as the page and the window show it: "UltraSound", "Sound Blaster", ...
const char* SoundCardName(SoundCard card);
// Card side: a card's model says so when it starts feeding the host's output.
void SoundCardStartsPlaying(SoundCard card);

// Two of the cards marked in `installed` that the PC's environment (ULTRASND,
// BLASTER) would put on ports one shares with the other, with where each would be:
// false when every card has ports of its own.
struct SoundCardClash {
    SoundCard First, Second;
    uint16_t FirstPort, SecondPort;
};
bool SoundCardsClash(const bool installed[SoundCardCount], SoundCardClash* clash);

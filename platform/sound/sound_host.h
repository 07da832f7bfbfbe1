// The PC's sound cards, their usual resources, and configuring them from the host settings.
#pragma once
#include <cstdint>
#include <string>

// The emulated PC's sound cards and where their sound goes, from the host settings.
enum class SoundCard : uint8_t { UltraSound, ProAudioSpectrum, WindowsSoundSystem, SoundBlaster };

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

// installedCards (RETRACE_CARDS): nullptr or empty for all four; "none"; or a comma
// list of gus, pas, wss, sb. wavPath (RETRACE_WAV): nullptr or empty for none, else
// the file every played frame goes to. headless: virtual time, no host audio device.
// Puts the cards on their ports and opens the WAV file. false and a one-line reason
// naming the variable when a value is bad; nothing is changed then.
bool SoundCardsConfigure(const char* installedCards, const char* wavPath, bool headless, std::string* error);

bool SoundCardInstalled(SoundCard card);

// The card whose sound the host's output carries: the one that started it last.
// false before any did.
bool SoundCardInUse(SoundCard* card);
// Its name as the page and the window show it: "UltraSound", "Sound Blaster", ...
const char* SoundCardName(SoundCard card);
// Card side: the card installed at `port` starts feeding the host's output.
void SoundCardStartsPlaying(uint16_t port);

// Closes the host's audio and completes the WAV file; DosExit runs it too.
void SoundCardsShutdown();

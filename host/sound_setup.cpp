// The installed cards read from the settings, the WAV file opened, and the sound shut down at exit.
#include "host/sound_setup.h"

#include <cstring>
#include <iterator>
#include "cards/dma_playback.h"
#include "cards/sound_cards.h"
#include "host/audio_output.h"
#include "host/shown_value.h"
#include "host/wav_writer.h"
#include "pc/dos_exit.h"

namespace {

constexpr const char* CardNames[] = {"gus", "pas", "wss", "sb"};
bool ShutdownRegistered = false;

std::string HexPort(uint16_t port) {
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4)
        if (port >> shift || shift == 0 || !text.empty()) text += Digits[port >> shift & 0xF];
    return text + "h";
}

bool ParseCards(const char* text, bool* cards, std::string* error) {
    static_assert(std::size(CardNames) == SoundCardCount);
    for (int i = 0; i < SoundCardCount; ++i) cards[i] = !text || !*text;
    if (!text || !*text || std::strcmp(text, "none") == 0) return true;
    const char* p = text;
    for (;;) {
        const char* end = std::strchr(p, ',');
        size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        int found = -1;
        for (int i = 0; i < SoundCardCount; ++i)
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

}  // namespace

bool SoundCardsConfigure(const char* installedCards, const char* wavPath, bool headless, std::string* error) {
    bool cards[SoundCardCount];
    if (!ParseCards(installedCards, cards, error)) return false;
    // Two cards on one port would both answer there, and detection would find
    // neither as it should.
    if (SoundCardClash clash; SoundCardsClash(cards, &clash)) {
        *error = std::string("ULTRASND, BLASTER: the ") + SoundCardName(clash.First) + " at " +
                 HexPort(clash.FirstPort) + " and the " + SoundCardName(clash.Second) + " at " +
                 HexPort(clash.SecondPort) + " would answer at the same ports";
        return false;
    }
    DmaPlaybackStopAll();
    AudioOutputShutdown();
    std::string reason;
    if (wavPath && *wavPath && !WavOpen(wavPath, &reason)) {
        *error = "RETRACE_WAV: " + reason;
        return false;
    }
    SoundCardsInstall(cards);
    AudioOutputConfigure(!headless);
    if (!ShutdownRegistered) {
        AtDosExit(SoundCardsShutdown);
        ShutdownRegistered = true;
    }
    return true;
}

void SoundCardsShutdown() {
    DmaPlaybackStopAll();
    AudioOutputShutdown();
}

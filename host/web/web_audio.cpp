// The page's Web Audio as the host's audio device, taking the stream on the main thread's clock.
#include "host/web/web_audio.h"

#include "pc/clock.h"
#include "host/audio_output.h"
#include "cards/sound_cards.h"
#include "host/web/web_page.h"

namespace {

// The page is handed what is due every 5 ms of the clock; it keeps its own lead
// queued on the context, so a late turn of the browser does not break the sound.
constexpr Nanoseconds HandOverPeriod = 5000000;
constexpr uint32_t HandOverFrames = 1024;

AudioSource Pull = nullptr;
int HandOverTick = -1;

// Periodic work that runs late asks for what was due at its own time, not now.
void HandOver(Nanoseconds when) {
    double wanted = WebAudioWanted(static_cast<double>(ClockNow() - when) / 1e6);
    uint64_t left = wanted > 0 ? static_cast<uint64_t>(wanted) : 0;
    int16_t frames[2 * HandOverFrames];
    while (left > 0) {
        uint32_t n = left > HandOverFrames ? HandOverFrames : static_cast<uint32_t>(left);
        Pull(frames, n);
        WebAudioPlay(frames, n);
        left -= n;
    }
}

bool Open(uint32_t rate, uint32_t, AudioSource pull, uint32_t* chunkFrames) {
    SoundCard card;
    if (!WebAudioOpen(rate, SoundCardInUse(&card) ? SoundCardName(card) : "")) return false;
    Pull = pull;
    *chunkFrames = static_cast<uint32_t>(static_cast<uint64_t>(rate) * HandOverPeriod / 1000000000) + 1;
    HandOverTick = ClockAddPeriodic(HandOverPeriod, HandOver);
    return true;
}

void Close() {
    ClockRemovePeriodic(HandOverTick);
    HandOverTick = -1;
    WebAudioClose();
}

// The context is the page's: nothing to let go of.
void Shutdown() {}

uint64_t Heard() {
    double heard = WebAudioHeard();
    return heard > 0 ? static_cast<uint64_t>(heard) : 0;
}

constexpr HostAudioDevice PageDevice{"Web Audio", Open, Close, Shutdown, Heard};

}  // namespace

void WebAudioInstall() { AudioOutputSetHostDevice(&PageDevice); }

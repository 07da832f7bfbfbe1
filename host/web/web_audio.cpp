// The page's Web Audio as the host's audio device, its stream laid on the program's clock.
#include "host/web/web_audio.h"

#include "pc/clock.h"
#include "host/audio_output.h"
#include "cards/sound_cards.h"
#include "host/web/web_page.h"

namespace {

// Between frames the page is handed what is due every 10 ms of the clock; it keeps
// its own lead queued on the context, so a late turn of the browser does not break
// the sound.
constexpr Nanoseconds HandOverPeriod = 10000000;
constexpr uint32_t HandOverFrames = 1024;
// Sound due longer ago than this was missed (the browser stopped the page): played
// late it would put everything after it late, so it is dropped.
constexpr Nanoseconds MostLate = 50000000;

AudioSource Pull = nullptr;
int HandOverTick = -1;
uint32_t Rate = 0;
Nanoseconds OpenTime = 0;
uint64_t Taken = 0;  // handed over or dropped
Nanoseconds LastHandOver = 0;

uint64_t FramesDueBy(Nanoseconds t) {
    if (t <= OpenTime) return 0;
    return static_cast<uint64_t>(static_cast<unsigned __int128>(t - OpenTime) * Rate / 1000000000u);
}

void Take(uint64_t until, bool play) {
    int16_t frames[2 * HandOverFrames];
    while (Taken < until) {
        uint64_t left = until - Taken;
        uint32_t n = left > HandOverFrames ? HandOverFrames : static_cast<uint32_t>(left);
        Pull(frames, n);
        if (play) WebAudioPlay(frames, n);
        Taken += n;
    }
}

// What is due is taken only as far as the clock's work has run: a driver's poll
// still due (late, the page given its turn late) mixes what its card plays after
// it, and a card that read on past that would play what its ring held before.
// After a stall of the page, what it missed is dropped once, on its first turn:
// the clock's work then catches up on its last 100 ms, and the sound of it plays
// as it comes.
void HandOverDue() {
    Nanoseconds now = ClockNow();
    if (now - LastHandOver > MostLate) {
        uint64_t missed = FramesDueBy(now - MostLate);
        if (Taken < missed) {
            WebAudioDrop(static_cast<double>(missed - Taken));
            Take(missed, false);
        }
    }
    LastHandOver = now;
    Nanoseconds next = ClockNextDue();
    Take(FramesDueBy(next >= 0 && next < now ? next : now), true);
}

void HandOverTicked(Nanoseconds) { HandOverDue(); }

// A PCM card's driver mixes ahead of where its card has read, from the count it
// reads: the card reads on to the clock's work first, so that what is mixed lies
// ahead of what the page takes next. The UltraSound mixes as it is pulled, its
// changes and positions on the frame handed over last, as between hand-overs.
void CatchUp() {
    SoundCard card;
    if (Pull && SoundCardInUse(&card) && card != SoundCard::UltraSound) HandOverDue();
}

bool Open(uint32_t rate, uint32_t, AudioSource pull, uint32_t* chunkFrames) {
    SoundCard card;
    if (!WebAudioOpen(rate, SoundCardInUse(&card) ? SoundCardName(card) : "")) return false;
    Pull = pull;
    Rate = rate;
    OpenTime = ClockNow();
    LastHandOver = OpenTime;
    Taken = 0;
    *chunkFrames = static_cast<uint32_t>(static_cast<uint64_t>(rate) * HandOverPeriod / 1000000000) + 1;
    HandOverTick = ClockAddPeriodic(HandOverPeriod, HandOverTicked);
    return true;
}

void Close() {
    ClockRemovePeriodic(HandOverTick);
    HandOverTick = -1;
    Pull = nullptr;
    WebAudioClose();
}

// The context is the page's: nothing to let go of.
void Shutdown() {}

uint64_t Heard() { return FramesDueBy(ClockNow()); }

constexpr HostAudioDevice PageDevice{"Web Audio", Open, Close, Shutdown, Heard, CatchUp};

}  // namespace

void WebAudioInstall() { AudioOutputSetHostDevice(&PageDevice); }

void WebAudioHandOver() {
    if (Pull) HandOverDue();
}

int64_t WebAudioFrameAt(Nanoseconds t) { return Pull ? static_cast<int64_t>(FramesDueBy(t)) : -1; }

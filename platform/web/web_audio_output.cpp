// The host's audio output in the browser: the playing card's frames to the page's Web Audio context.
#include "platform/clock.h"
#include "platform/sound/audio_output.h"
#include "platform/web/web_page.h"

namespace {

// The page is handed what is due every 5 ms of the clock; it keeps its own lead
// queued on the context, so a late turn of the browser does not break the sound.
constexpr Nanoseconds HandOverPeriod = 5000000;
constexpr uint32_t HandOverFrames = 1024;

bool Open = false;
bool OnContext = false;
AudioSource Source = nullptr;
uint32_t Rate = 0;
uint64_t Taken = 0;
int HandOverTick = -1;

void HandOver(Nanoseconds when) {
    double wanted = WebAudioWanted(static_cast<double>(ClockNow() - when) / 1e6);
    uint64_t left = wanted > 0 ? static_cast<uint64_t>(wanted) : 0;
    int16_t frames[2 * HandOverFrames];
    while (left > 0) {
        uint32_t n = left > HandOverFrames ? HandOverFrames : static_cast<uint32_t>(left);
        Source(frames, n);
        WebAudioPlay(frames, n);
        Taken += n;
        left -= n;
    }
}

}  // namespace

void AudioOutputOpen(uint32_t rate, AudioSource source) {
    AudioOutputClose();
    Source = source;
    Rate = rate;
    Taken = 0;
    OnContext = WebAudioOpen(rate) != 0;
    Open = true;
    HandOverTick = ClockAddPeriodic(HandOverPeriod, HandOver);
}

void AudioOutputClose() {
    if (!Open) return;
    ClockRemovePeriodic(HandOverTick);
    HandOverTick = -1;
    WebAudioClose();
    Open = false;
    OnContext = false;
}

// The page takes frames on its own turns of the clock.
void AudioOutputCatchUp() {}

uint64_t AudioOutputTakenFrames() { return Taken; }

uint64_t AudioOutputHeardFrames() {
    if (!Open) return Taken;
    double heard = WebAudioHeard();
    if (heard <= 0) return 0;
    return heard < static_cast<double>(Taken) ? static_cast<uint64_t>(heard) : Taken;
}

uint32_t AudioOutputRate() { return Rate; }

uint32_t AudioOutputChunkFrames() {
    return static_cast<uint32_t>(static_cast<uint64_t>(Rate) * HandOverPeriod / 1000000000) + 1;
}

bool AudioOutputOnHostDevice() { return OnContext; }

// The page is the only host, so there is nothing to choose.
void AudioOutputConfigure(bool) { AudioOutputClose(); }

void AudioOutputShutdown() { AudioOutputClose(); }

#include "platform/sound/audio_output.h"

#include <SDL.h>
#include <atomic>
#include <mutex>
#include "platform/clock.h"
#include "platform/sound/wav_writer.h"

namespace {

// 256 frames: 5.8 ms at 44.1 kHz, small enough to keep sound and picture together.
constexpr uint32_t HostBufferFrames = 256;
// Virtual time: the sink runs every millisecond; readings catch up exactly anyway.
constexpr Nanoseconds VirtualSinkPeriod = 1000000;
constexpr uint32_t PullFrames = 1024;

enum class Mode { Closed, HostDevice, Sink };

std::mutex Lock;  // Taken, LastPull and the mode against the pulling thread
Mode Current = Mode::Closed;
AudioSource Source = nullptr;
uint32_t Rate = 0;
uint32_t Chunk = HostBufferFrames;
std::atomic<uint64_t> Taken{0};
Nanoseconds OpenTime = 0;
Nanoseconds LastPull = 0;
int SinkTick = -1;
SDL_AudioDeviceID Device = 0;
bool HostDeviceAllowed = false;
bool HostAudioTried = false;
bool HostAudioUp = false;
AudioTap Tap = nullptr;

uint64_t FramesDueBy(Nanoseconds t) {
    if (t <= OpenTime) return 0;
    return static_cast<uint64_t>(static_cast<unsigned __int128>(t - OpenTime) * Rate / 1000000000u);
}

// The sink: takes what is due by `when` and throws it away (or into the WAV file).
void TakeDue(Nanoseconds when) {
    uint64_t due = FramesDueBy(when);
    int16_t frames[2 * PullFrames];
    while (Taken.load() < due) {
        uint64_t left = due - Taken.load();
        uint32_t n = left > PullFrames ? PullFrames : static_cast<uint32_t>(left);
        Source(frames, n);
        WavAppend(frames, n, Rate);
        if (Tap) Tap(frames, n, Rate, OpenTime, Taken.load());
        std::lock_guard<std::mutex> guard(Lock);
        Taken += n;
        LastPull = when;
    }
}

void SinkTicked(Nanoseconds when) { TakeDue(when); }

void HostPulled(void*, Uint8* stream, int bytes) {
    uint32_t n = static_cast<uint32_t>(bytes) / 4;
    auto* frames = reinterpret_cast<int16_t*>(stream);
    Source(frames, n);
    WavAppend(frames, n, Rate);
    std::lock_guard<std::mutex> guard(Lock);
    Taken += n;
    LastPull = ClockNow();
}

bool OpenHostDevice() {
    if (!HostAudioTried) {
        HostAudioTried = true;
        HostAudioUp = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        const char* driver = HostAudioUp ? SDL_GetCurrentAudioDriver() : nullptr;
        if (HostAudioUp && (!driver || SDL_strcmp(driver, "dummy") == 0)) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            HostAudioUp = false;
        }
    }
    if (!HostAudioUp) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = static_cast<int>(Rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = HostBufferFrames;
    want.callback = HostPulled;
    Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (Device == 0) return false;
    Chunk = have.samples;
    SDL_PauseAudioDevice(Device, 0);
    return true;
}

}  // namespace

void AudioOutputOpen(uint32_t rate, AudioSource source) {
    AudioOutputClose();
    Source = source;
    Rate = rate;
    Chunk = HostBufferFrames;
    Taken = 0;
    OpenTime = ClockNow();
    LastPull = OpenTime;
    if (!ClockIsVirtual() && HostDeviceAllowed && OpenHostDevice()) {
        Current = Mode::HostDevice;
        return;
    }
    // The sink's frame 0 is now: looking for a host device may have taken a while.
    OpenTime = ClockNow();
    LastPull = OpenTime;
    Current = Mode::Sink;
    if (ClockIsVirtual()) Chunk = static_cast<uint32_t>(rate * VirtualSinkPeriod / 1000000000 + 1);
    Nanoseconds period = ClockIsVirtual() ? VirtualSinkPeriod
                                          : static_cast<Nanoseconds>(Chunk) * 1000000000LL / rate;
    SinkTick = ClockAddPeriodic(period, SinkTicked);
}

void AudioOutputClose() {
    if (Current == Mode::HostDevice) {
        SDL_CloseAudioDevice(Device);
        Device = 0;
    } else if (Current == Mode::Sink) {
        if (ClockIsVirtual()) TakeDue(ClockNow());
        ClockRemovePeriodic(SinkTick);
        SinkTick = -1;
    }
    Current = Mode::Closed;
}

void AudioOutputCatchUp() {
    if (Current == Mode::Sink && ClockIsVirtual()) TakeDue(ClockNow());
}

uint64_t AudioOutputTakenFrames() { return Taken.load(); }

uint64_t AudioOutputHeardFrames() {
    std::lock_guard<std::mutex> guard(Lock);
    uint64_t taken = Taken.load();
    if (Current != Mode::HostDevice) return taken;
    // When the device asks for a buffer it starts playing the one before: that one is
    // heard over the next chunk's time, the one just taken after it.
    Nanoseconds since = ClockNow() - LastPull;
    uint64_t into = since <= 0 ? 0 : static_cast<uint64_t>(since) * Rate / 1000000000u;
    if (into > Chunk) into = Chunk;
    uint64_t queued = 2ull * Chunk - into;
    return taken > queued ? taken - queued : 0;
}

uint32_t AudioOutputRate() { return Rate; }

uint32_t AudioOutputChunkFrames() { return Chunk; }

bool AudioOutputOnHostDevice() { return Current == Mode::HostDevice; }

void AudioOutputConfigure(bool hostDevice) {
    AudioOutputClose();
    HostDeviceAllowed = hostDevice;
}

void AudioOutputSetTap(AudioTap tap) { Tap = tap; }

Nanoseconds AudioOutputTakenUntil() {
    std::lock_guard<std::mutex> guard(Lock);
    return Current == Mode::Closed ? ClockNow() : LastPull;
}

void AudioOutputShutdown() {
    AudioOutputClose();
    if (HostAudioUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    HostAudioTried = HostAudioUp = false;
    WavClose();
}

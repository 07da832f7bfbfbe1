// The one audio stream: host device or silent sink, frames taken and heard, and their WAV copy.
#include "host/audio_output.h"

#include <atomic>
#include <mutex>
#include "pc/clock.h"
#include "pc/trace.h"
#include "host/wav_writer.h"

namespace {

// 256 frames: 5.8 ms at 44.1 kHz, small enough to keep sound and picture together.
constexpr uint32_t HostBufferFrames = 256;
// Virtual time: the sink runs every millisecond; readings catch up exactly anyway.
constexpr Nanoseconds VirtualSinkPeriod = 1000000;
constexpr uint32_t PullFrames = 1024;

enum class Mode { Closed, HostDevice, Sink };

std::mutex Lock;  // Taken, LastPull, Filling, Held and the mode against the pulling thread
Mode Current = Mode::Closed;
AudioSource Source = nullptr;
uint32_t Rate = 0;
uint32_t Chunk = HostBufferFrames;
std::atomic<uint64_t> Taken{0};
bool Filling = true;  // the host's path has not yet asked for a chunk at its steady pace
uint64_t Held = 0;    // frames the host's path holds right after a pull
Nanoseconds OpenTime = 0;
Nanoseconds LastPull = 0;
int SinkTick = -1;
const HostAudioDevice* HostDevice = nullptr;
bool HostDeviceAllowed = false;
AudioTap Tap = nullptr;
Nanoseconds SilentSince = 0;  // since when no stream has played, while none is open
// The WAV's rate when no card ever played.
constexpr uint32_t SilentWavRate = 44100;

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

// What the host's audio path holds is measured, not assumed: at the start it takes
// pull after pull until its buffers are full (the device's and the audio system's
// own), then one whenever a chunk has played. The frames taken in that first burst
// are what it holds right after each pull.
void HostPulled(int16_t* frames, uint32_t n) {
    Source(frames, n);
    WavAppend(frames, n, Rate);
    Nanoseconds now = ClockNow();
    std::lock_guard<std::mutex> guard(Lock);
    Trace("audio taken %llu %u %.6f", static_cast<unsigned long long>(Taken.load()), n,
          static_cast<double>(now) / 1e9);
    // A pull half a chunk's time after the one before is a steady one: the path is full.
    if (Filling && Taken > 0 && (now - LastPull) * 2 * Rate > static_cast<Nanoseconds>(Chunk) * 1000000000LL)
        Filling = false;
    Taken += n;
    if (Filling) Held = Taken.load();
    LastPull = now;
}

}  // namespace

void AudioOutputOpen(uint32_t rate, AudioSource source) {
    AudioOutputClose();
    WavAppendSilence(ClockNow() - SilentSince, rate);
    Source = source;
    Rate = rate;
    Chunk = HostBufferFrames;
    Taken = 0;
    Filling = true;
    Held = 0;
    OpenTime = ClockNow();
    LastPull = OpenTime;
    if (!ClockIsVirtual() && HostDeviceAllowed && HostDevice &&
        HostDevice->Open(rate, HostBufferFrames, HostPulled, &Chunk)) {
        Current = Mode::HostDevice;
        Trace("audio open %u Hz, %u frames a pull", Rate, Chunk);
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
        HostDevice->Close();
    } else if (Current == Mode::Sink) {
        if (ClockIsVirtual()) TakeDue(ClockNow());
        ClockRemovePeriodic(SinkTick);
        SinkTick = -1;
    }
    if (Current != Mode::Closed) SilentSince = ClockNow();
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
    if (HostDevice->HeardFrames) {
        uint64_t heard = HostDevice->HeardFrames();
        return heard < taken ? heard : taken;
    }
    // Right after a pull the path holds Held frames; then it plays on until the next.
    Nanoseconds since = ClockNow() - LastPull;
    uint64_t into = since <= 0 ? 0 : static_cast<uint64_t>(since) * Rate / 1000000000u;
    if (into > Chunk) into = Chunk;
    uint64_t queued = Held > into ? Held - into : 0;
    return taken > queued ? taken - queued : 0;
}

uint64_t AudioOutputHostHeldFrames() {
    std::lock_guard<std::mutex> guard(Lock);
    return Current == Mode::HostDevice ? Held : 0;
}

uint32_t AudioOutputRate() { return Rate; }

uint32_t AudioOutputChunkFrames() { return Chunk; }

bool AudioOutputOnHostDevice() { return Current == Mode::HostDevice; }

void AudioOutputSetHostDevice(const HostAudioDevice* device) {
    AudioOutputClose();
    HostDevice = device;
}

void AudioOutputConfigure(bool hostDevice) {
    static constexpr LineOut Output{AudioOutputOpen, AudioOutputClose, AudioOutputCatchUp, AudioOutputTakenFrames,
                                    AudioOutputHeardFrames};
    LineOutConnect(&Output);
    AudioOutputClose();
    HostDeviceAllowed = hostDevice;
    SilentSince = ClockNow();
}

void AudioOutputSetTap(AudioTap tap) { Tap = tap; }

Nanoseconds AudioOutputTakenUntil() {
    std::lock_guard<std::mutex> guard(Lock);
    return Current == Mode::Closed ? ClockNow() : LastPull;
}

void AudioOutputShutdown() {
    AudioOutputClose();
    if (HostDevice) HostDevice->Shutdown();
    WavAppendSilence(ClockNow() - SilentSince, SilentWavRate);
    SilentSince = ClockNow();
    WavClose();
}

#include "platform/sound/audio_output.h"

#include <atomic>
#include <mutex>
#include "platform/clock.h"
#include "platform/trace.h"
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
const HostAudioDevice* HostDevice = nullptr;
bool HostDeviceAllowed = false;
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

void HostPulled(int16_t* frames, uint32_t n) {
    Source(frames, n);
    WavAppend(frames, n, Rate);
    std::lock_guard<std::mutex> guard(Lock);
    LastPull = ClockNow();
    Trace("audio taken %llu %u %.6f", static_cast<unsigned long long>(Taken.load()), n,
          static_cast<double>(LastPull) / 1e9);
    Taken += n;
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

void AudioOutputSetHostDevice(const HostAudioDevice* device) {
    AudioOutputClose();
    HostDevice = device;
}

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
    if (HostDevice) HostDevice->Shutdown();
    WavClose();
}

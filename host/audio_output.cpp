// The one audio stream: host device or silent sink, frames taken and heard, and their WAV copy.
#include "host/audio_output.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include "host/audio_queue.h"
#include "host/wav_writer.h"
#include "pc/clock.h"
#include "pc/trace.h"

namespace {

// The silent sink in real time: 256 frames, 5.8 ms at 44.1 kHz, so that positions
// step finely where no clock of a device tells them.
constexpr uint32_t SinkFrames = 256;
// Virtual time: the sink runs every millisecond; readings catch up exactly anyway.
constexpr Nanoseconds VirtualSinkPeriod = 1000000;
constexpr uint32_t PullFrames = 1024;
// How long start-up waits for a host device to take sound before the show goes on:
// an idle PulseAudio null sink has rendered up to 2 s ahead, and plays a new stream
// only after that.
constexpr Nanoseconds StartWaitLimit = 2500000000;

enum class Mode { Closed, HostDevice, Sink };

std::mutex Lock;  // Taken, LastPull, Queue and the mode against the pulling thread
Mode Current = Mode::Closed;
AudioSource Source = nullptr;
uint32_t Rate = 0;
uint32_t Chunk = SinkFrames;
uint32_t LatencyMs = 40;  // what a host device is asked to hold
std::atomic<uint64_t> Taken{0};  // pulls add to it under Lock, one at a time
AudioQueue Queue;        // what a device without a clock holds, from its pulls
uint64_t LastHeard = 0;  // the model's position never goes back when a burst corrects it
// A stream opened on a host device whose start the next frame waits for. The open
// itself comes with interrupts off, when no transfer can feed the device.
std::atomic<bool> StartPending{false};
// The first frame of the stream that is not silence, once a host device has taken it.
constexpr uint64_t NoSoundYet = UINT64_MAX;
std::atomic<uint64_t> FirstSound{NoSoundYet};
Nanoseconds OpenTime = 0;
Nanoseconds LastPull = 0;
int SinkTick = -1;
const HostAudioDevice* HostDevice = nullptr;
bool HostDeviceAllowed = false;
AudioTap Tap = nullptr;
Nanoseconds SilentSince = 0;  // since when no stream has played, while none is open
// The WAV's rate when no card ever played.
constexpr uint32_t SilentWavRate = 44100;

// Under Lock: a plain store is enough for its one writer at a time, and spares a
// locked add at every pull.
void AddTaken(uint32_t frames) {
    Taken.store(Taken.load(std::memory_order_relaxed) + frames, std::memory_order_release);
}

uint64_t FramesDueBy(Nanoseconds t) {
    if (t <= OpenTime) return 0;
    const auto since = static_cast<uint64_t>(t - OpenTime);
    // Asked at every register write: the wide product only where 64 bits might not
    // hold it, in runs of hours or at rates no card plays.
    if (since < uint64_t{1} << 44 && Rate < 1u << 20) return since * Rate / 1000000000u;
    return static_cast<uint64_t>(static_cast<unsigned __int128>(since) * Rate / 1000000000u);
}

// The sink: takes what is due by `when` and throws it away (or into the WAV file).
void TakeDue(Nanoseconds when) {
    uint64_t due = FramesDueBy(when);
    int16_t own[2 * PullFrames];
    while (Taken.load() < due) {
        uint64_t left = due - Taken.load();
        uint32_t n = left > PullFrames ? PullFrames : static_cast<uint32_t>(left);
        // Mixed straight into the WAV's buffer where there is one.
        int16_t* room = WavRoom(n, Rate);
        int16_t* frames = room ? room : own;
        Source(frames, n);
        if (room) WavAppended(n);
        else WavAppend(frames, n, Rate);
        if (Tap) Tap(frames, n, Rate, OpenTime, Taken.load());
        std::lock_guard<std::mutex> guard(Lock);
        AddTaken(n);
        LastPull = when;
    }
}

void SinkTicked(Nanoseconds when) { TakeDue(when); }

void HostPulled(int16_t* frames, uint32_t n) {
    Source(frames, n);
    WavAppend(frames, n, Rate);
    if (FirstSound.load() == NoSoundYet)
        for (uint32_t i = 0; i < 2 * n; ++i)
            if (frames[i] != 0) {
                FirstSound = Taken.load() + i / 2;
                break;
            }
    Nanoseconds now = ClockNow();
    std::lock_guard<std::mutex> guard(Lock);
    Trace("audio taken %llu %u %.6f", static_cast<unsigned long long>(Taken.load()), n, static_cast<double>(now) / 1e9);
    AddTaken(n);
    AudioQueuePulled(&Queue, n, now);
    LastPull = now;
}

}  // namespace

void AudioOutputAwaitStart() {
    if (!StartPending.exchange(false) || Current != Mode::HostDevice) return;
    // What the path took before this frame is the silence it started with and, where
    // it took more than one request by now, maybe the program's first sound: the
    // frame waits until that sound is heard, or else all it took.
    const uint64_t before = Taken.load(), first = FirstSound.load();
    const uint64_t wanted = first < before ? first + 1 : before > 0 ? before : 1;
    const Nanoseconds until = ClockNow() + StartWaitLimit;
    while (AudioOutputHeardFrames() < wanted) {
        if (ClockNow() >= until) {
            std::fprintf(stderr, "retrace: the host's audio took no sound within %lld ms; the show goes on\n",
                         static_cast<long long>(StartWaitLimit / 1000000));
            Trace("audio late %.6f", static_cast<double>(ClockNow()) / 1e9);
            return;
        }
        ClockWaitUntil(ClockNow() + 2000000);
    }
    Trace("audio playing %.6f", static_cast<double>(ClockNow()) / 1e9);
}

void AudioOutputOpen(uint32_t rate, AudioSource source) {
    AudioOutputClose();
    WavAppendSilence(ClockNow() - SilentSince, rate);
    Source = source;
    Rate = rate;
    Chunk = SinkFrames;
    Taken = 0;
    FirstSound = NoSoundYet;
    OpenTime = ClockNow();
    LastPull = OpenTime;
    const uint32_t asked = static_cast<uint32_t>(uint64_t{rate} * LatencyMs / 1000);
    AudioQueueStart(&Queue, rate, asked, OpenTime);
    LastHeard = 0;
    if (!ClockIsVirtual() && HostDeviceAllowed && HostDevice && HostDevice->Open(rate, asked, HostPulled, &Chunk)) {
        {
            std::lock_guard<std::mutex> guard(Lock);
            Queue.Chunk = Chunk;
            Current = Mode::HostDevice;
        }
        Trace("audio open %u Hz, %u frames a pull, %s %.6f", Rate, Chunk, HostDevice->Name,
              static_cast<double>(OpenTime) / 1e9);
        // A host with one thread (the browser) plays only between the program's turns.
        StartPending = !ClockRunsOnMainThread();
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
    StartPending = false;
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
    if (Current == Mode::HostDevice && HostDevice->CatchUp) HostDevice->CatchUp();
}

uint64_t AudioOutputTakenFrames() { return Taken.load(); }

uint64_t AudioOutputHeardFrames() {
    std::lock_guard<std::mutex> guard(Lock);
    uint64_t taken = Taken.load();
    if (Current != Mode::HostDevice) return taken;
    Nanoseconds now = ClockNow();
    uint64_t heard = 0;
    if (HostDevice->HeardFrames) {
        heard = HostDevice->HeardFrames();
        if (heard > taken) heard = taken;
    } else {
        uint64_t queued = AudioQueueHeldAt(Queue, now);
        heard = taken > queued ? taken - queued : 0;
        if (heard < LastHeard) heard = LastHeard;
        LastHeard = heard;
    }
    Trace("audio heard %llu %.6f", static_cast<unsigned long long>(heard), static_cast<double>(now) / 1e9);
    return heard;
}

uint64_t AudioOutputHostHeldFrames() {
    std::lock_guard<std::mutex> guard(Lock);
    if (Current != Mode::HostDevice) return 0;
    if (!HostDevice->HeardFrames) return Queue.Filling ? Queue.Held : Queue.Capacity;
    uint64_t taken = Taken.load(), heard = HostDevice->HeardFrames();
    return taken > heard ? taken - heard : 0;
}

uint32_t AudioOutputRate() { return Rate; }

uint32_t AudioOutputChunkFrames() { return Chunk; }

bool AudioOutputOnHostDevice() { return Current == Mode::HostDevice; }

void AudioOutputSetLatency(uint32_t milliseconds) { LatencyMs = milliseconds; }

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
    // The WAV is as long as the run, from the clock's start: its frame at a moment of
    // the trace is that moment times the rate.
    SilentSince = 0;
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

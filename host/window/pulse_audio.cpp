// The host's speakers through PulseAudio's client library (PipeWire serves it too), heard by the server's clock.
#include "host/window/pulse_audio.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstring>
#include "pc/clock.h"

namespace {

pa_threaded_mainloop* Loop = nullptr;
pa_context* Context = nullptr;
pa_stream* Stream = nullptr;
AudioSource Pull = nullptr;
uint32_t Rate = 0;
// The largest piece handed to the card at once: a request may ask for a whole queue.
constexpr uint32_t PieceFrames = 1024;
constexpr uint32_t FrameBytes = 4;

// What the server's clock said last (frames of the stream heard, at which moment of
// ours, and whether it was playing on), written on the main loop's thread and read
// on any: a sequence count, odd while it changes, so that a reader never takes one
// half of it old and the other new, and never waits for the loop.
std::atomic<uint32_t> Sequence{0};
std::atomic<uint64_t> SnapshotFrames{0};
std::atomic<Nanoseconds> SnapshotAt{0};
std::atomic<bool> SnapshotPlaying{false};
// Never backwards: between two readings of the server's clock ours carries on.
std::atomic<uint64_t> LastHeard{0};
// The context's and the stream's states as the loop last saw them, and what the
// server made of the ask: waited on without the loop's lock.
std::atomic<int> ContextState{PA_CONTEXT_UNCONNECTED};
std::atomic<int> StreamState{PA_STREAM_UNCONNECTED};
std::atomic<uint32_t> QueueFrames{0};
// Set when an open gave up: a request that comes after gives the card no pull.
std::atomic<bool> Abandoned{false};

// Under the main loop's lock: the server's playback clock, interpolated. While the
// stream is not playing (not started, or run dry) its time is not what was heard:
// the position stays where it was.
void TakeSnapshot() {
    pa_usec_t usec = 0;
    const pa_timing_info* timing = Stream ? pa_stream_get_timing_info(Stream) : nullptr;
    bool playing = timing && timing->playing;
    if (playing && pa_stream_get_time(Stream, &usec) < 0) return;
    Sequence.fetch_add(1);
    if (playing) SnapshotFrames.store(usec * Rate / 1000000u);
    SnapshotAt.store(ClockNow());
    SnapshotPlaying.store(playing);
    Sequence.fetch_add(1);
}

void TimingChanged(pa_stream*, void*) { TakeSnapshot(); }

// The server asks for what its queue lacks; the card is pulled piece by piece.
void Requested(pa_stream* stream, size_t bytes, void*) {
    while (bytes >= FrameBytes && !Abandoned) {
        void* data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(stream, &data, &size) < 0 || !data) return;
        uint32_t frames = static_cast<uint32_t>(size / FrameBytes);
        if (frames > PieceFrames) frames = PieceFrames;
        if (frames == 0) {
            pa_stream_cancel_write(stream);
            return;
        }
        Pull(static_cast<int16_t*>(data), frames);
        if (pa_stream_write(stream, data, frames * FrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        bytes -= frames * FrameBytes;
    }
    TakeSnapshot();
}

constexpr Nanoseconds ConnectLimit = 500000000;

// Waits, without the loop's lock, until `ready` says yes (1) or no (-1), or until
// the limit has passed.
template <typename Ready>
bool WaitFor(Ready ready) {
    const Nanoseconds until = ClockNow() + ConnectLimit;
    for (;;) {
        int answer = ready();
        if (answer != 0) return answer > 0;
        if (ClockNow() >= until) return false;
        ClockWaitUntil(ClockNow() + 1000000);
    }
}

void StreamChanged(pa_stream* stream, void*) {
    pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        const pa_buffer_attr* got = pa_stream_get_buffer_attr(stream);
        QueueFrames = got ? got->tlength / FrameBytes : 0;
    }
    StreamState = state;
}

void ContextChanged(pa_context* context, void*) { ContextState = pa_context_get_state(context); }

void Close() {
    pa_threaded_mainloop_lock(Loop);
    if (Stream) {
        pa_stream_disconnect(Stream);
        pa_stream_unref(Stream);
        Stream = nullptr;
    }
    pa_threaded_mainloop_unlock(Loop);
}

void Shutdown() {
    if (!Loop) return;
    pa_threaded_mainloop_stop(Loop);
    if (Context) {
        pa_context_disconnect(Context);
        pa_context_unref(Context);
    }
    pa_threaded_mainloop_free(Loop);
    Context = nullptr;
    Loop = nullptr;
}

// The context, on its own thread: at most half a second to answer.
bool Connect() {
    if (Context) return true;
    Loop = pa_threaded_mainloop_new();
    if (!Loop) return false;
    Context = pa_context_new(pa_threaded_mainloop_get_api(Loop), "Retrace");
    ContextState = PA_CONTEXT_UNCONNECTED;
    bool connected = false;
    if (Context) {
        pa_context_set_state_callback(Context, ContextChanged, nullptr);
        // Only a server that is there already: starting one is the desktop's business.
        connected = pa_context_connect(Context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0 &&
                    pa_threaded_mainloop_start(Loop) == 0;
    }
    if (connected && WaitFor([] {
            int state = ContextState;
            return state == PA_CONTEXT_READY ? 1 : PA_CONTEXT_IS_GOOD(static_cast<pa_context_state_t>(state)) ? 0 : -1;
        }))
        return true;
    Shutdown();
    return false;
}

// The open comes with the PC's interrupts off, so the card gives no sound until it
// returns: a request may be waiting for its transfer meanwhile, holding the loop's
// lock. Nothing here waits for that lock once the stream is connected.
bool Open(uint32_t rate, uint32_t frames, AudioSource pull, uint32_t* chunkFrames) {
    // After a shutdown (the cards set up again) the server is asked anew.
    if (!Connect() || ContextState != PA_CONTEXT_READY) return false;
    pa_threaded_mainloop_lock(Loop);
    Pull = pull;
    Rate = rate;
    Sequence.fetch_add(1);
    SnapshotFrames.store(0);
    SnapshotPlaying.store(false);
    Sequence.fetch_add(1);
    LastHeard.store(0);
    Abandoned = false;
    StreamState = PA_STREAM_UNCONNECTED;
    const pa_sample_spec spec{PA_SAMPLE_S16LE, rate, 2};
    Stream = pa_stream_new(Context, "intro", &spec, nullptr);
    if (!Stream) {
        pa_threaded_mainloop_unlock(Loop);
        return false;
    }
    // The whole path (queue and sink) asked to hold `frames`, with requests of an
    // eighth at least: the server then gives the sink about a third of it (its
    // latency less two requests, halved) and asks for what the sink took each time it
    // woke, so it wakes about every 15 ms at 40 ms instead of every few. Requests as
    // large as the queue would leave the sink nothing and wake it all the time. The
    // server's clock, not a tiny buffer, keeps picture and sound together.
    pa_buffer_attr attr;
    std::memset(&attr, 0xff, sizeof attr);
    attr.tlength = frames * FrameBytes;
    attr.minreq = frames / 8 * FrameBytes;
    pa_stream_set_state_callback(Stream, StreamChanged, nullptr);
    pa_stream_set_write_callback(Stream, Requested, nullptr);
    pa_stream_set_latency_update_callback(Stream, TimingChanged, nullptr);
    pa_stream_set_started_callback(Stream, TimingChanged, nullptr);
    pa_stream_set_underflow_callback(Stream, TimingChanged, nullptr);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_ADJUST_LATENCY);
    bool connected = pa_stream_connect_playback(Stream, nullptr, &attr, flags, nullptr, nullptr) == 0;
    pa_threaded_mainloop_unlock(Loop);
    bool ready =
        connected && WaitFor([] {
            int state = StreamState;
            return state == PA_STREAM_READY ? 1 : PA_STREAM_IS_GOOD(static_cast<pa_stream_state_t>(state)) ? 0 : -1;
        });
    if (ready) {
        *chunkFrames = QueueFrames ? QueueFrames.load() : frames;
        return true;
    }
    Abandoned = true;
    Close();
    return false;
}

uint64_t Heard() {
    uint64_t frames;
    Nanoseconds at;
    bool playing;
    uint32_t before;
    do {
        before = Sequence.load();
        frames = SnapshotFrames.load();
        at = SnapshotAt.load();
        playing = SnapshotPlaying.load();
    } while ((before & 1) != 0 || Sequence.load() != before);
    Nanoseconds since = ClockNow() - at;
    if (playing && since > 0) frames += static_cast<uint64_t>(since) * Rate / 1000000000u;
    uint64_t last = LastHeard.load();
    while (frames > last && !LastHeard.compare_exchange_weak(last, frames)) {
    }
    return frames > last ? frames : last;
}

constexpr HostAudioDevice PulseDevice{"PulseAudio", Open, Close, Shutdown, Heard, nullptr};

}  // namespace

const HostAudioDevice* PulseAudioConnect() { return Connect() ? &PulseDevice : nullptr; }

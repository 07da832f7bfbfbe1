// The model of a pulled audio path's queue: measured burst, let out at the stream's rate, refilled by pulls.
#include "host/audio_queue.h"

namespace {

uint64_t FramesIn(const AudioQueue& queue, Nanoseconds duration) {
    if (duration <= 0) return 0;
    return static_cast<uint64_t>(static_cast<unsigned __int128>(duration) * queue.Rate / 1000000000u);
}

}  // namespace

void AudioQueueStart(AudioQueue* queue, uint32_t rate, uint32_t chunkFrames, Nanoseconds now) {
    *queue = {};
    queue->Rate = rate;
    queue->Chunk = chunkFrames;
    queue->At = now;
}

void AudioQueuePulled(AudioQueue* queue, uint32_t frames, Nanoseconds now) {
    // A pull half a chunk's time after the one before is a steady one: a burst is over.
    uint64_t gapFrames = FramesIn(*queue, now - queue->At);
    bool afterPause = gapFrames * 2 > queue->Chunk;
    // In the first burst, a pause far longer than what it took could play is no pace
    // yet: the server has not started (a sink slow to wake).
    bool notStarted = !queue->Started && gapFrames > 2 * queue->Held;
    if (queue->Filling && (queue->Held == 0 || !afterPause || notStarted)) {
        queue->Held += frames;
        queue->At = now;
        return;
    }
    if (queue->Filling) {
        queue->Filling = false;
        queue->Started = true;
        queue->Capacity = queue->Held;
    }
    if (gapFrames >= queue->Capacity) {
        // Everything had time to play: the path ran dry, and fills again before it plays.
        queue->Filling = true;
        queue->Held = frames;
    } else {
        // The path asks for more once it has room, and takes all it has room for in a
        // burst: when a pause ends one, it was full, whatever the drift of its clock.
        uint64_t before = afterPause ? queue->Capacity : queue->Held;
        uint64_t held = (before > gapFrames ? before - gapFrames : 0) + frames;
        queue->Held = held < queue->Capacity ? held : queue->Capacity;
    }
    queue->At = now;
}

uint64_t AudioQueueHeldAt(const AudioQueue& queue, Nanoseconds now) {
    if (queue.Filling) return queue.Held;
    uint64_t out = FramesIn(queue, now - queue.At);
    return queue.Held > out ? queue.Held - out : 0;
}

// What a pulled host audio path holds, modelled from its pulls alone (where the device tells no clock).
#pragma once
#include <cstdint>
#include "pc/clock.h"

// A host audio path that pulls (SDL's) tells when it took frames but not when they
// play. It fills in a burst at the start (its device buffer and the audio system's
// queue) before anything plays; what it took in that burst is what it holds when
// full. From then on the queue lets out frames at the stream's rate and each pull
// puts its frames in, never beyond the measured burst; the path asks again once it
// has room and takes pulls in a row until it is full, so the pull that ends a pause
// follows a full path (a server whose clock drifts stays with the model). A pause
// long enough to have let everything out means the path ran dry and fills again;
// in the first burst, a pause far longer means the server has not started yet.
struct AudioQueue {
    uint32_t Rate = 0;
    uint32_t Chunk = 0;     // frames of one pull
    bool Filling = true;    // the first burst (or a refill) has not ended yet
    bool Started = false;   // the first burst has ended
    uint64_t Capacity = 0;  // what the path held when the burst ended
    uint64_t Held = 0;      // what it held right after the last pull
    Nanoseconds At = 0;     // when the last pull was
};

void AudioQueueStart(AudioQueue* queue, uint32_t rate, uint32_t chunkFrames, Nanoseconds now);
// The path took `frames` at `now`.
void AudioQueuePulled(AudioQueue* queue, uint32_t frames, Nanoseconds now);
// What the path still holds at `now` (not before the last pull).
uint64_t AudioQueueHeldAt(const AudioQueue& queue, Nanoseconds now);

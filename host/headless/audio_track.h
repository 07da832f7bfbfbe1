// The sound of a recording on the video's time line: the card's output sample for sample.
#pragma once
#include <cstdint>
#include <vector>
#include "pc/clock.h"

// Track sample 0 plays when the first recorded frame begins. Each stream of the
// card's output lies where its frame 0 was due; silence fills where nothing played;
// nothing goes past the end of the last frame given so far.
struct AudioTrack {
    Nanoseconds Start = 0;  // clock time of the first recorded frame
    uint32_t Rate = 0;      // samples a second
    uint64_t Limit = 0;     // samples that may be given out: the end of the frames so far
    uint64_t Given = 0;     // samples given out
    std::vector<int16_t> Held;  // stereo samples from Given on, past Limit for now
};

// Samples of `rate` in `frames` display frames of 359200 / 25175000 s, to the nearest.
uint64_t TrackSamplesForFrames(int64_t frames, uint32_t rate);

void AudioTrackReset(AudioTrack* track, Nanoseconds start, uint32_t rate);

// A piece of a stream that began at `streamStart`, from its sample `first`, into the
// track; what may be given out now is appended to `out` (stereo). false when the
// stream's rate is not the track's.
bool AudioTrackAdd(AudioTrack* track, const int16_t* stereo, uint32_t frames, uint32_t rate,
                   Nanoseconds streamStart, uint64_t first, std::vector<int16_t>* out);

// Nothing more will come for the time before `until`: what no stream filled there is
// silence (held, or given out as far as the limit allows).
void AudioTrackSettle(AudioTrack* track, Nanoseconds until, std::vector<int16_t>* out);

// The track may now reach `samples` (the end of the last frame sent): held samples up
// to there go to `out`; with `fill`, silence makes up the rest (the end of a recording).
void AudioTrackExtend(AudioTrack* track, uint64_t samples, bool fill, std::vector<int16_t>* out);

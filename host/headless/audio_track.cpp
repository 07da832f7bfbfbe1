// Places the card's output streams on a recording's time line, sample for sample.
#include "host/headless/audio_track.h"

#include <algorithm>

namespace {

// Floor of a / b for b > 0, also below zero.
int64_t FloorDivide(__int128 a, int64_t b) {
    __int128 whole = a / b;
    if (a % b < 0) --whole;
    return static_cast<int64_t>(whole);
}

// The track sample a stream's frame 0 falls on, to the nearest (negative: before the
// recording began).
int64_t StreamOffset(Nanoseconds streamStart, Nanoseconds trackStart, uint32_t rate) {
    return FloorDivide(static_cast<__int128>(streamStart - trackStart) * rate * 2 + 1000000000, 2000000000);
}

// The first track sample not yet placed.
int64_t NextPlaced(const AudioTrack& track) { return static_cast<int64_t>(track.Given + track.Held.size() / 2); }

// Gives out held samples up to the limit.
void Release(AudioTrack* track, std::vector<int16_t>* out) {
    uint64_t room = track->Limit - track->Given;
    uint64_t held = track->Held.size() / 2;
    uint64_t n = std::min(room, held);
    out->insert(out->end(), track->Held.begin(), track->Held.begin() + static_cast<std::ptrdiff_t>(2 * n));
    track->Held.erase(track->Held.begin(), track->Held.begin() + static_cast<std::ptrdiff_t>(2 * n));
    track->Given += n;
}

}  // namespace

uint64_t TrackSamplesForFrames(int64_t frames, uint32_t rate) {
    unsigned __int128 exact = static_cast<unsigned __int128>(frames) * 359200u * rate + 25175000u / 2;
    return static_cast<uint64_t>(exact / 25175000u);
}

void AudioTrackReset(AudioTrack* track, Nanoseconds start, uint32_t rate) {
    *track = AudioTrack{};
    track->Start = start;
    track->Rate = rate;
}

bool AudioTrackAdd(AudioTrack* track, const int16_t* stereo, uint32_t frames, uint32_t rate,
                   Nanoseconds streamStart, uint64_t first, std::vector<int16_t>* out) {
    if (rate != track->Rate) return false;
    int64_t at = StreamOffset(streamStart, track->Start, rate) + static_cast<int64_t>(first);
    int64_t next = NextPlaced(*track);
    int64_t skip = std::clamp<int64_t>(next - at, 0, frames);  // before the start, or already placed
    if (at > next) track->Held.insert(track->Held.end(), static_cast<size_t>(2 * (at - next)), 0);
    track->Held.insert(track->Held.end(), stereo + 2 * skip, stereo + 2 * static_cast<int64_t>(frames));
    Release(track, out);
    return true;
}

void AudioTrackSettle(AudioTrack* track, Nanoseconds until, std::vector<int16_t>* out) {
    // One sample short of `until`: a stream's own placing rounds to the nearest sample.
    int64_t settled = FloorDivide(static_cast<__int128>(until - track->Start) * track->Rate, 1000000000) - 1;
    int64_t next = NextPlaced(*track);
    if (settled > next) track->Held.insert(track->Held.end(), static_cast<size_t>(2 * (settled - next)), 0);
    Release(track, out);
}

void AudioTrackExtend(AudioTrack* track, uint64_t samples, bool fill, std::vector<int16_t>* out) {
    track->Limit = std::max(track->Limit, samples);
    Release(track, out);
    if (fill && track->Given < track->Limit) {
        out->insert(out->end(), static_cast<size_t>(2 * (track->Limit - track->Given)), 0);
        track->Given = track->Limit;
    }
}

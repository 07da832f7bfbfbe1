// One channel resampled: starts, stops, rate changes, the nearest-byte mix and the changes kept.
#include "soundkit/resampler.h"

#include <algorithm>
#include <cstring>
#include "soundkit/channel_levels.h"

namespace {

bool Loops(uint16_t loopStart, uint16_t loopEnd) { return loopEnd > loopStart; }

// A position moved on past the loop end falls back into the loop, as often as it
// went round; past the end of a one-shot sample it stays at the end.
uint32_t Settle(uint64_t position, uint16_t length, uint16_t loopStart, uint16_t loopEnd, bool* ended) {
    *ended = false;
    if (Loops(loopStart, loopEnd)) {
        if (position >= loopEnd) position = loopStart + (position - loopStart) % (loopEnd - loopStart);
        return static_cast<uint32_t>(position);
    }
    if (position >= length) {
        *ended = true;
        return length;
    }
    return static_cast<uint32_t>(position);
}

// Moves a position on by `frames` at `rate`: whole bytes and the fraction.
uint64_t Advance(uint32_t position, uint32_t* fraction, uint32_t rate, uint32_t outputRate, uint64_t frames) {
    unsigned __int128 total = static_cast<unsigned __int128>(frames) * rate + *fraction;
    *fraction = static_cast<uint32_t>(total % outputRate);
    unsigned __int128 whole = position + total / outputRate;
    return whole > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(whole);
}

// Of the next `most` frames, how many play until the position reaches `end`,
// counting the frame that gets there; `most` when it gets there later or never (at
// rate 0). The position after k frames is Position + (k x Rate + Fraction) / output
// rate.
uint32_t FramesToEnd(const Resampler& v, uint32_t end, uint32_t most) {
    if (v.Position >= end) return 1;
    const uint64_t needed = static_cast<uint64_t>(end - v.Position) * v.OutputRate - v.Fraction;
    if (needed > static_cast<uint64_t>(most) * v.Rate) return most;
    return static_cast<uint32_t>((needed + v.Rate - 1) / v.Rate);
}

constexpr uint32_t Block = 256;

// The sample's byte at a position, signed.
int32_t ByteAt(const Resampler& v, uint32_t position) {
    return static_cast<int8_t>(FarByte(v.Data, static_cast<uint16_t>(position)) ^ v.Flip);
}

// MixRun for a sample slower than the output, where each byte plays for a frame or
// more: the bytes a block reaches are put at their gains once, and each frame adds
// those of its byte.
void MixSlowRun(Resampler* v, int32_t* mix, uint32_t frames, bool stereo, int32_t left, int32_t right) {
    const uint32_t part = v->Rate, rate = v->OutputRate;
    uint32_t position = v->Position, fraction = v->Fraction;
    int32_t leftOf[Block], rightOf[Block];
    const int32_t* rightTable = left == right ? leftOf : rightOf;
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = frames - done > Block ? Block : frames - done;
        // Below one byte a frame, n frames reach n bytes at most.
        const uint32_t first = position;
        const auto reached = static_cast<uint32_t>((uint64_t{n - 1} * part + fraction) / rate) + 1;
        for (uint32_t k = 0; k < reached; ++k) leftOf[k] = ByteAt(*v, first + k) * left / 32;
        if (stereo && left != right)
            for (uint32_t k = 0; k < reached; ++k) rightOf[k] = ByteAt(*v, first + k) * right / 32;
        int32_t* out = mix + (stereo ? 2 : 1) * done;
        if (stereo) {
            for (uint32_t i = 0; i < n; ++i) {
                out[2 * i] += leftOf[position - first];
                out[2 * i + 1] += rightTable[position - first];
                fraction += part;
                if (fraction >= rate) {
                    fraction -= rate;
                    ++position;
                }
            }
        } else {
            for (uint32_t i = 0; i < n; ++i) {
                out[i] += leftOf[position - first];
                fraction += part;
                if (fraction >= rate) {
                    fraction -= rate;
                    ++position;
                }
            }
        }
        done += n;
    }
    v->Position = position;
    v->Fraction = fraction;
}

// Adds `frames` frames that stay short of the end (no end to test on the way) into
// `mix`, a block at a time: the sample's bytes frame by frame first, then those at
// the gains in a loop of plain arithmetic the compiler vectorises.
void MixRun(Resampler* v, int32_t* mix, uint32_t frames, bool stereo, int32_t left, int32_t right) {
    if (v->Rate < v->OutputRate) return MixSlowRun(v, mix, frames, stereo, left, right);
    const uint32_t whole = v->Rate / v->OutputRate, part = v->Rate % v->OutputRate;
    uint32_t position = v->Position, fraction = v->Fraction;
    int32_t bytes[Block];
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = frames - done > Block ? Block : frames - done;
        for (uint32_t i = 0; i < n; ++i) {
            bytes[i] = ByteAt(*v, position);
            position += whole;
            fraction += part;
            if (fraction >= v->OutputRate) {
                fraction -= v->OutputRate;
                ++position;
            }
        }
        int32_t* out = mix + (stereo ? 2 : 1) * done;
        if (!stereo) {
            for (uint32_t i = 0; i < n; ++i) out[i] += bytes[i] * left / 32;
        } else if (left == right) {
            for (uint32_t i = 0; i < n; ++i) {
                const int32_t both = bytes[i] * left / 32;
                out[2 * i] += both;
                out[2 * i + 1] += both;
            }
        } else {
            for (uint32_t i = 0; i < n; ++i) {
                out[2 * i] += bytes[i] * left / 32;
                out[2 * i + 1] += bytes[i] * right / 32;
            }
        }
        done += n;
    }
    v->Position = position;
    v->Fraction = fraction;
}

void Remember(Resampler* v, uint64_t frame) {
    uint8_t slot;
    if (v->ChangesUsed > 0 && v->Changes[v->NewestChange].Frame == frame) {
        slot = v->NewestChange;  // several changes at one frame: the last one holds
    } else {
        slot = static_cast<uint8_t>(v->ChangesUsed == 0 ? 0 : (v->NewestChange + 1) % ResamplerChangeCount);
        if (v->ChangesUsed < ResamplerChangeCount) ++v->ChangesUsed;
    }
    v->NewestChange = slot;
    v->Changes[slot] = {frame, v->Position, v->Fraction, v->Playing ? v->Rate : 0,
                        v->Length, v->LoopStart, v->LoopEnd};
}

}  // namespace

void ResamplerClear(Resampler* voice) { std::memset(voice, 0, sizeof *voice); }

void ResamplerStart(Resampler* v, FarPtr data, uint8_t flip, uint16_t length, uint16_t loopStart,
                uint16_t loopEnd, uint32_t rate, uint32_t outputRate, uint64_t frame) {
    v->Data = data;
    v->Flip = flip;
    v->Length = length;
    v->LoopStart = loopStart;
    v->LoopEnd = loopEnd;
    v->Position = 0;
    v->Fraction = 0;
    v->Rate = rate;
    v->OutputRate = outputRate;
    v->Playing = length > 0 && outputRate > 0;
    // A new sound's history begins at its start: until it is heard, what is heard of
    // it is its position 0, not where the sound before it was.
    v->ChangesUsed = 0;
    Remember(v, frame);
}

void ResamplerStop(Resampler* v, uint64_t frame) {
    v->Playing = false;
    Remember(v, frame);
}

void ResamplerSetRate(Resampler* v, uint32_t rate, uint64_t frame) {
    v->Rate = rate;
    Remember(v, frame);
}

void ResamplerMix(Resampler* v, int32_t* mix, uint32_t frames, bool stereo) {
    if (!v->Playing || v->Volume == 0) {
        ResamplerSkip(v, frames);
        return;
    }
    int32_t left, right;
    KitPanGains(v->Volume, stereo ? v->Panning : int8_t{0}, &left, &right);
    const bool loops = Loops(v->LoopStart, v->LoopEnd);
    const uint32_t end = loops ? v->LoopEnd : v->Length;
    const uint32_t lap = static_cast<uint32_t>(v->LoopEnd - v->LoopStart);
    const uint8_t width = stereo ? 2 : 1;
    // Runs up to the end, where the sample stops or goes round its loop.
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = FramesToEnd(*v, end, frames - done);
        MixRun(v, mix + width * done, n, stereo, left, right);
        done += n;
        if (v->Position < end) continue;
        if (!loops) {
            v->Position = v->Length;
            v->Playing = false;
            return;
        }
        v->Position = v->LoopStart + (v->Position - v->LoopStart) % lap;
    }
}

int32_t ResamplerPeak(const Resampler* v, bool stereo) {
    if (!v->Playing || v->Volume == 0) return 0;
    int32_t left, right;
    KitPanGains(v->Volume, stereo ? v->Panning : int8_t{0}, &left, &right);
    const int32_t most = std::max(left < 0 ? -left : left, right < 0 ? -right : right);
    return 128 * most / 32;  // a byte is -128 at most
}

void ResamplerSkip(Resampler* v, uint64_t frames) {
    if (!v->Playing) return;
    bool ended;
    v->Position = Settle(Advance(v->Position, &v->Fraction, v->Rate, v->OutputRate, frames), v->Length,
                         v->LoopStart, v->LoopEnd, &ended);
    if (ended) v->Playing = false;
}

uint16_t ResamplerPositionAt(const Resampler* v, uint64_t frame) {
    if (v->ChangesUsed == 0) return 0;
    // The newest change at or before the frame; a frame older than the history gets
    // the oldest one's position.
    const ResamplerChange* a = nullptr;
    for (int k = 0; k < v->ChangesUsed; ++k) {
        a = &v->Changes[(v->NewestChange + ResamplerChangeCount - k) % ResamplerChangeCount];
        if (a->Frame <= frame) break;
    }
    uint64_t since = frame > a->Frame ? frame - a->Frame : 0;
    uint32_t fraction = a->Fraction;
    bool ended;
    uint64_t moved = a->Rate == 0 || v->OutputRate == 0
                         ? a->Position
                         : Advance(a->Position, &fraction, a->Rate, v->OutputRate, since);
    return static_cast<uint16_t>(Settle(moved, a->Length, a->LoopStart, a->LoopEnd, &ended));
}

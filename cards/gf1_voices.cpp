// The GF1's voice start, its interpolating mix, and the moments kept to tell where a voice was.
#include "cards/gf1_voices.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void Remember(Gf1Chip* chip) {
    int slot = chip->MomentsUsed == 0 ? 0 : (chip->NewestMoment + 1) % Gf1MomentsKept;
    if (chip->MomentsUsed < Gf1MomentsKept) ++chip->MomentsUsed;
    chip->NewestMoment = slot;
    chip->Moments[slot].Frame = chip->Mixed;
    // Only the voices it mixes: a change of their number clears the chip.
    std::memcpy(chip->Moments[slot].Voices, chip->Voices, chip->ActiveVoices * sizeof chip->Voices[0]);
}

// The mix as 16-bit samples; `mayClip` false when no sum can leave 16 bits, which
// spares the clipping.
void ToSamples(const int32_t* mix, int16_t* out, uint32_t samples, bool mayClip) {
    if (mayClip)
        for (uint32_t i = 0; i < samples; ++i)
            out[i] = static_cast<int16_t>(mix[i] > 32767 ? 32767 : mix[i] < -32768 ? -32768 : mix[i]);
    else
        for (uint32_t i = 0; i < samples; ++i) out[i] = static_cast<int16_t>(mix[i]);
}

// A voice's gains at its volume and pan, each at most 64 x 64.
void Gains(const Gf1Voice& v, int32_t* left, int32_t* right) {
    *left = v.Volume * (v.Panning > 0 ? 64 - v.Panning : 64);
    *right = v.Volume * (v.Panning < 0 ? 64 + v.Panning : 64);
}

// A loop needs its start before its end, however the registers were set.
bool Loops(const Gf1Voice& v) { return v.Looping && v.LoopStart < v.End; }

// The voice's byte after `frames` more output frames, whole bytes only.
uint32_t AddressAfter(const Gf1Voice& v, uint32_t outputRate, uint64_t frames) {
    if (!v.Running) return v.Address;
    unsigned __int128 moved = (static_cast<unsigned __int128>(frames) * v.Rate + v.Fraction) / outputRate;
    unsigned __int128 address = v.Address + moved;
    if (address < v.End) return static_cast<uint32_t>(address);
    if (!Loops(v)) return v.End;
    return v.LoopStart + static_cast<uint32_t>((address - v.LoopStart) % (v.End - v.LoopStart));
}

// The GF1 interpolates linearly between the byte playing and the next one in memory,
// weighted by the 9 fraction bits of its address (so a driver puts the loop's first
// byte after the loop's end).
constexpr int32_t WeightBits = 9;
constexpr uint32_t MixBlock = 1024;
constexpr int32_t WeightOne = 1 << WeightBits;
constexpr int32_t Scale = 32 << WeightBits;

// Of the next `most` frames, how many the voice plays until its address reaches its
// end, counting the frame that gets there; `most` when it gets there later or never
// (at rate 0). The address after k frames is Address + (k x Rate + Fraction) / output
// rate, whole bytes.
uint32_t FramesToEnd(const Gf1Voice& v, uint32_t outputRate, uint32_t most) {
    if (v.Address >= v.End) return 1;
    const uint64_t needed = static_cast<uint64_t>(v.End - v.Address) * outputRate - v.Fraction;
    if (needed > static_cast<uint64_t>(most) * v.Rate) return most;
    return static_cast<uint32_t>((needed + v.Rate - 1) / v.Rate);
}

// Moves a silent voice on by `frames` that stay short of its end.
void Advance(Gf1Voice* v, uint32_t outputRate, uint32_t frames) {
    const uint64_t total = static_cast<uint64_t>(frames) * v->Rate + v->Fraction;
    v->Address += static_cast<uint32_t>(total / outputRate);
    v->Fraction = static_cast<uint32_t>(total % outputRate);
}

// Adds `frames` frames of the voice that stay short of its end (no end to test on
// the way) into `mix`: first the voice's interpolated bytes, frame by frame, then
// those at its volume and pan in a loop of plain arithmetic the compiler vectorises.
void MixRun(Gf1Voice* v, const Gf1Chip& chip, const uint8_t* memory, int32_t* mix, uint32_t frames, int32_t left,
            int32_t right) {
    const uint32_t outputRate = chip.OutputRate;
    const uint32_t step = v->Rate / outputRate, stepFraction = v->Rate % outputRate;
    const uint64_t weightFactor = chip.WeightFactor;
    uint32_t address = v->Address, fraction = v->Fraction;
    int32_t interpolated[MixBlock];
    if (step == 0) {
        // Slower than the output, as samples mostly are: the byte and its rise to the
        // next stay for a frame or more, and are taken again only when the address
        // moves on (to the end at most: the memory holds more past it).
        int32_t byte = static_cast<int8_t>(memory[address]);
        int32_t rise = static_cast<int8_t>(memory[address + 1]) - byte;
        for (uint32_t i = 0; i < frames; ++i) {
            interpolated[i] = byte * WeightOne + rise * static_cast<int32_t>(fraction * weightFactor >> 32);
            fraction += stepFraction;
            if (fraction >= outputRate) {
                fraction -= outputRate;
                ++address;
                byte = static_cast<int8_t>(memory[address]);
                rise = static_cast<int8_t>(memory[address + 1]) - byte;
            }
        }
    } else {
        for (uint32_t i = 0; i < frames; ++i) {
            const int32_t weight = static_cast<int32_t>(fraction * weightFactor >> 32);
            interpolated[i] = static_cast<int8_t>(memory[address]) * (WeightOne - weight) +
                              static_cast<int8_t>(memory[address + 1]) * weight;
            address += step;
            fraction += stepFraction;
            if (fraction >= outputRate) {
                fraction -= outputRate;
                ++address;
            }
        }
    }
    v->Address = address;
    v->Fraction = fraction;
    // At most 128 x 2^9 x 64 x 64 = 2^28: 32 bits hold a product.
    if (left == right) {
        for (uint32_t i = 0; i < frames; ++i) {
            const int32_t both = interpolated[i] * left / Scale;
            mix[2 * i] += both;
            mix[2 * i + 1] += both;
        }
        return;
    }
    for (uint32_t i = 0; i < frames; ++i) {
        mix[2 * i] += interpolated[i] * left / Scale;
        mix[2 * i + 1] += interpolated[i] * right / Scale;
    }
}

void MixVoice(Gf1Voice* v, const Gf1Chip& chip, const uint8_t* memory, int32_t* mix, uint32_t frames) {
    const uint32_t outputRate = chip.OutputRate;
    if (!v->Running) return;
    int32_t left, right;
    Gains(*v, &left, &right);
    // Runs up to the end, where the voice stops or goes round its loop.
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = FramesToEnd(*v, outputRate, frames - done);
        // A silent voice adds nothing: it only moves on.
        if (left == 0 && right == 0) Advance(v, outputRate, n);
        else MixRun(v, chip, memory, mix + 2 * done, n, left, right);
        done += n;
        if (v->Address < v->End) continue;
        if (!Loops(*v)) {
            v->Address = v->End;
            v->Running = false;
            return;
        }
        v->Address = v->LoopStart + (v->Address - v->LoopStart) % (v->End - v->LoopStart);
    }
}

}  // namespace

void Gf1Clear(Gf1Chip* chip, uint16_t activeVoices, uint32_t outputRate) {
    std::memset(chip, 0, sizeof *chip);
    chip->ActiveVoices = activeVoices;
    chip->OutputRate = outputRate;
    // Exact: a fraction is below the output rate, itself below 2^16, which keeps the
    // error under the 1 / outputRate that parts a quotient from the next whole number.
    chip->WeightFactor = ((uint64_t{1} << (32 + WeightBits)) + outputRate - 1) / outputRate;
}

void Gf1Start(Gf1Chip* chip, uint16_t voice) {
    Gf1Voice& v = chip->Voices[voice];
    v.Start = v.Address;
    v.Fraction = 0;
    v.Running = v.Address < v.End;
    v.StartFrame = chip->Mixed;
}

void Gf1Mix(Gf1Chip* chip, const uint8_t* memory, int16_t* stereoFrames, uint32_t frames) {
    Remember(chip);
    // A voice adds 2^16 x gain / Scale to a side at most, by magnitude; voices can only
    // stop while this runs.
    int32_t loudest = 0;
    for (uint16_t k = 0; k < chip->ActiveVoices; ++k) {
        if (!chip->Voices[k].Running) continue;
        int32_t left, right;
        Gains(chip->Voices[k], &left, &right);
        loudest += std::max(std::abs(left), std::abs(right)) * (1 << 16) / Scale;
    }
    int32_t mix[2 * MixBlock];
    for (uint32_t done = 0; done < frames;) {
        uint32_t n = frames - done > MixBlock ? MixBlock : frames - done;
        // Eight sums at a time: as one loop the compiler makes it a string store, slow
        // to start for a pull's few.
        for (uint32_t i = 0; i < 2 * n; i += 8) std::memset(mix + i, 0, 8 * sizeof mix[0]);
        for (uint16_t k = 0; k < chip->ActiveVoices; ++k) MixVoice(&chip->Voices[k], *chip, memory, mix, n);
        ToSamples(mix, stereoFrames + 2 * done, 2 * n, loudest > 32768);
        done += n;
    }
    chip->Mixed += frames;
}

uint32_t Gf1AddressAt(const Gf1Chip* chip, uint16_t voice, uint64_t frame) {
    // The chip as it was at the newest moment kept at or before the frame (or now,
    // when nothing mixed since); older than all of them, the oldest.
    const Gf1Voice* v = &chip->Voices[voice];
    // Not yet heard: what is heard of this sound is its start, not the sound before.
    if (frame < v->StartFrame) return v->Start;
    uint64_t since = frame > chip->Mixed ? frame - chip->Mixed : 0;
    if (frame < chip->Mixed) {
        for (int k = 0; k < chip->MomentsUsed; ++k) {
            const Gf1Moment& m = chip->Moments[(chip->NewestMoment + Gf1MomentsKept - k) % Gf1MomentsKept];
            v = &m.Voices[voice];
            since = frame > m.Frame ? frame - m.Frame : 0;
            if (m.Frame <= frame) break;
        }
    }
    return AddressAfter(*v, chip->OutputRate, since);
}

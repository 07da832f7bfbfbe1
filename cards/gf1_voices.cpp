// The GF1's voice start, its interpolating mix, and the moments kept to tell where a voice was.
#include "cards/gf1_voices.h"

#include <cstring>

namespace {

void Remember(Gf1Chip* chip) {
    int slot = chip->MomentsUsed == 0 ? 0 : (chip->NewestMoment + 1) % Gf1MomentsKept;
    if (chip->MomentsUsed < Gf1MomentsKept) ++chip->MomentsUsed;
    chip->NewestMoment = slot;
    chip->Moments[slot].Frame = chip->Mixed;
    std::memcpy(chip->Moments[slot].Voices, chip->Voices, sizeof chip->Voices);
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

void MixVoice(Gf1Voice* v, uint32_t outputRate, const uint8_t* memory, int32_t* mix, uint32_t frames) {
    if (!v->Running) return;
    const int64_t left = v->Volume * (v->Panning > 0 ? 64 - v->Panning : 64);
    const int64_t right = v->Volume * (v->Panning < 0 ? 64 + v->Panning : 64);
    const uint32_t step = v->Rate / outputRate, stepFraction = v->Rate % outputRate;
    constexpr int64_t Scale = 32 << WeightBits;
    constexpr int64_t WeightOne = 1 << WeightBits;
    // The weight is Fraction x 2^9 / outputRate, kept as a quotient and remainder
    // that step with Fraction, so no sample pays for a division.
    const uint64_t stepScaled = static_cast<uint64_t>(stepFraction) << WeightBits;
    const int64_t weightStep = static_cast<int64_t>(stepScaled / outputRate);
    const uint32_t remainderStep = static_cast<uint32_t>(stepScaled % outputRate);
    const uint64_t scaled = static_cast<uint64_t>(v->Fraction) << WeightBits;
    int64_t weight = static_cast<int64_t>(scaled / outputRate);
    uint32_t remainder = static_cast<uint32_t>(scaled % outputRate);
    for (uint32_t i = 0; i < frames; ++i) {
        const int64_t s = static_cast<int8_t>(memory[v->Address]) * (WeightOne - weight) +
                          static_cast<int8_t>(memory[v->Address + 1]) * weight;
        mix[2 * i] += static_cast<int32_t>(s * left / Scale);
        mix[2 * i + 1] += static_cast<int32_t>(s * right / Scale);
        v->Address += step;
        v->Fraction += stepFraction;
        weight += weightStep;
        remainder += remainderStep;
        if (remainder >= outputRate) {
            remainder -= outputRate;
            ++weight;
        }
        if (v->Fraction >= outputRate) {
            v->Fraction -= outputRate;
            weight -= WeightOne;
            ++v->Address;
        }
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
    constexpr uint32_t Block = 1024;
    int32_t mix[2 * Block];
    for (uint32_t done = 0; done < frames;) {
        uint32_t n = frames - done > Block ? Block : frames - done;
        for (uint32_t i = 0; i < 2 * n; ++i) mix[i] = 0;
        for (uint16_t k = 0; k < chip->ActiveVoices; ++k) MixVoice(&chip->Voices[k], chip->OutputRate, memory, mix, n);
        for (uint32_t i = 0; i < 2 * n; ++i)
            stereoFrames[2 * done + i] = static_cast<int16_t>(mix[i] > 32767 ? 32767 : mix[i] < -32768 ? -32768 : mix[i]);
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

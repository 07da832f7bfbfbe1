// The kit's resampler: one software-mixed channel and where it played when.
#pragma once
#include <cstdint>
#include "pc/far_pointer.h"

// Plays 8-bit sample bytes at a rate of its own into a mix at the card's rate; the
// kit's software mixer runs one per channel for the cards that play a DMA ring.
// Each output frame takes the byte the position is on, without interpolation, as
// the software mixers of the time did on a 386: nearest sample is the period's sound
// on the Sound Blaster, Pro Audio Spectrum and Windows Sound System.
//
// The position is a whole byte and a fraction in units of 1 / output rate, so a
// sample played at r bytes a second is exactly at floor(r x frames / output rate)
// after that many frames. It remembers where it was at its last few changes
// (start, stop, rate), so the position at any recent output frame, such as the one
// being heard now, can be told exactly, not only the one last mixed.
struct ResamplerChange {
    uint64_t Frame;     // output frame from which this holds
    uint32_t Position;  // at Frame
    uint32_t Fraction;
    uint32_t Rate;      // 0 while stopped
    uint16_t Length, LoopStart, LoopEnd;
};

constexpr int ResamplerChangeCount = 8;

struct Resampler {
    FarPtr Data;        // the sample's first byte
    uint8_t Flip;       // XOR giving a signed byte: 80h for unsigned data, 0 for signed
    uint16_t Length;    // bytes
    uint16_t LoopStart;
    uint16_t LoopEnd;   // looping when LoopEnd > LoopStart
    uint32_t Position;  // at the next frame to mix
    uint32_t Fraction;  // 0 .. OutputRate - 1
    uint32_t Rate;      // bytes a second
    uint32_t OutputRate;
    bool Playing;
    uint8_t Volume;     // 0..64
    int8_t Panning;     // -64 left .. 64 right
    ResamplerChange Changes[ResamplerChangeCount];
    uint8_t ChangesUsed;
    uint8_t NewestChange;
};

// Everything off, no history.
void ResamplerClear(Resampler* voice);

// Starts the sample at byte 0 from output frame `frame` (the next frame to mix).
void ResamplerStart(Resampler* voice, FarPtr data, uint8_t flip, uint16_t length, uint16_t loopStart,
                uint16_t loopEnd, uint32_t rate, uint32_t outputRate, uint64_t frame);
void ResamplerStop(Resampler* voice, uint64_t frame);
void ResamplerSetRate(Resampler* voice, uint32_t rate, uint64_t frame);

// Adds `frames` frames of the voice into `mix` (one int32 per frame for mono, two,
// left then right, for stereo) and moves it on. A frame's full-volume peak is 16384.
void ResamplerMix(Resampler* voice, int32_t* mix, uint32_t frames, bool stereo);
// The most a frame of the voice's mix can add to either side, by magnitude: 0 while
// it is stopped or silent.
int32_t ResamplerPeak(const Resampler* voice, bool stereo);
// Moves it on by `frames` without sound (the output ran ahead of the mix).
void ResamplerSkip(Resampler* voice, uint64_t frames);

// Whole-byte position at output frame `frame`, from the history: after the end of a
// sample that does not loop, its length; before any start, 0.
uint16_t ResamplerPositionAt(const Resampler* voice, uint64_t frame);

// The GF1 chip's voices: what each plays of the card's memory, the chip's mix of them,
// and where each was at the frames still on their way to the listener.
#pragma once
#include <cstdint>
#include "cards/ultrasound_card.h"

// One voice. Addresses are in the card's memory; a voice plays from Start, and
// after End either stops there or goes on from LoopStart (when that lies before End).
struct Gf1Voice {
    uint32_t Start;  // where its sound started
    uint32_t LoopStart;
    uint32_t End;       // one past the last byte played
    uint32_t Address;   // the byte playing
    uint32_t Fraction;  // of the way to the next byte, in 1 / output rate
    uint32_t Rate;      // bytes a second
    bool Looping;
    bool Running;
    uint8_t Volume;     // 0..64
    int8_t Panning;     // -64 left .. 64 right
    uint64_t StartFrame;  // the output frame its sound started at
};

// The chip at one output frame, kept for many mixes back.
struct Gf1Moment {
    uint64_t Frame;
    Gf1Voice Voices[GusMaxVoices];
};

// What is heard now was mixed as many pulls ago as the host queues: two with SDL,
// but the web page pulls every 5 ms and its context queues up to a quarter of a
// second. Beyond the oldest moment a position would stop where it was then.
constexpr int Gf1MomentsKept = 64;

struct Gf1Chip {
    Gf1Voice Voices[GusMaxVoices];
    uint16_t ActiveVoices;  // the chip mixes voices 0 .. ActiveVoices - 1
    uint32_t OutputRate;
    // 2^41 / OutputRate rounded up: a fraction times it, over 2^32, is its weight in
    // the interpolation (Gf1Clear sets it).
    uint64_t WeightFactor;
    uint64_t Mixed;         // frames mixed since the chip started; a change lands here
    Gf1Moment Moments[Gf1MomentsKept];
    int MomentsUsed;
    int NewestMoment;
};

// Every voice stopped at the start, no frame mixed.
void Gf1Clear(Gf1Chip* chip, uint16_t activeVoices, uint32_t outputRate);

// Starts a voice's sound at its Address, from the next frame mixed.
void Gf1Start(Gf1Chip* chip, uint16_t voice);

// Mixes `frames` stereo frames of every active voice from the card's memory, 16-bit,
// clipped. The memory must hold 64 KB past any sample's start.
void Gf1Mix(Gf1Chip* chip, const uint8_t* memory, int16_t* stereoFrames, uint32_t frames);

// The byte a voice plays at output frame `frame` (at most Mixed): its End once a
// one-shot ended, its Start before its sound started.
uint32_t Gf1AddressAt(const Gf1Chip* chip, uint16_t voice, uint64_t frame);

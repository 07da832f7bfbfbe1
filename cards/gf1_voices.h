// The GF1 chip's voices: what each plays of the card's memory, the chip's mix of them,
// and where each was at the frames still on their way to the listener.
#pragma once
#include <cstdint>
#include "cards/ultrasound_card.h"

// One voice. Addresses are in the card's memory; a voice plays from Start, and
// after End either stops there or goes on from LoopStart.
struct Gf1Voice {
    uint32_t Start;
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
    uint64_t Mixed;         // frames mixed since the chip started; a change lands here
    Gf1Moment Moments[Gf1MomentsKept];
    int MomentsUsed;
    int NewestMoment;
};

// Every voice stopped at the start, no frame mixed.
void Gf1Clear(Gf1Chip* chip, uint16_t activeVoices, uint32_t outputRate);

// Starts a voice on `length` bytes at `address`, looping from loopStart to loopEnd
// (offsets in the sample) when loopEnd > loopStart.
void Gf1Start(Gf1Chip* chip, uint16_t voice, uint32_t address, uint16_t length, uint16_t loopStart,
              uint16_t loopEnd, uint32_t rate);

// Mixes `frames` stereo frames of every active voice from the card's memory, 16-bit,
// clipped. The memory must hold 64 KB past any sample's start.
void Gf1Mix(Gf1Chip* chip, const uint8_t* memory, int16_t* stereoFrames, uint32_t frames);

// Byte offset in its sample that a voice plays at output frame `frame` (at most
// Mixed): the sample's length once a one-shot ended, 0 before its sound started.
uint16_t Gf1PositionAt(const Gf1Chip* chip, uint16_t voice, uint64_t frame);

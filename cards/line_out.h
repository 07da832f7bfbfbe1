// The cards' line out: the one narrow way the playing card's sound reaches the host's audio.
#pragma once
#include <cstdint>

// One stream of 16-bit stereo frames at the playing card's rate, pulled from the card
// by whatever plays it (the host's audio output connects itself here).
using AudioSource = void (*)(int16_t* stereoFrames, uint32_t frames);

struct LineOut {
    // Starts pulling from `source` (replacing any stream before); frame 0 is the
    // first taken. Never called with the source's own lock held: closing waits for a
    // pull.
    void (*Open)(uint32_t rate, AudioSource source);
    void (*Close)();
    // Virtual time, and a host device that takes frames only on the main thread's
    // turns: takes every frame due by the clock's now (no card lock held). Otherwise
    // nothing: the host takes frames by itself.
    void (*CatchUp)();
    uint64_t (*TakenFrames)();  // frames taken since the stream opened
    uint64_t (*HeardFrames)();  // frames heard by now
};

// Host side: what the cards play into (nullptr: nothing, no frame is taken).
void LineOutConnect(const LineOut* output);

void LineOutOpen(uint32_t rate, AudioSource source);
void LineOutClose();
void LineOutCatchUp();
uint64_t LineOutTakenFrames();
uint64_t LineOutHeardFrames();

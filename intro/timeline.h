// The timeline: what each main-loop pass shows and plays, and its beats.
#pragma once
#include <cstdint>

// FrameCount marks out the parts; the background's position on its channel gives
// the beats: past 8051, past 14066, and the restart of the loop.

// 0 at full volume; from 1 up, one a pass, once the closing fade has begun.
extern uint16_t FadeCount;
// Beats of the background's current lap fired: 0 none, 1 the first, 2 both.
extern uint8_t BeatStage;
// The background's position read in this pass, and in the one before.
extern uint16_t LoopPosition;
extern uint16_t LastLoopPosition;

// One pass's timeline. True when the closing fade has run its course, so the main
// loop ends and the finale follows. An interlude ended with Esc ends the program.
bool TimelineStep();

// Draws Figure; when it is near the screen, also the rockers, the hit at `volume`
// and the flash at `level`.
void BeatEvent(uint8_t volume, uint8_t level);

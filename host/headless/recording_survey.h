// A first, quick pass of the same run in a child process, to learn what a recording will hold.
#pragma once
#include <cstdint>

// A headless run on virtual time is the same run every time: a pass with no outputs
// tells, before ffmpeg starts, how many frames there will be and the sound's rate.
struct Survey {
    int64_t Frames = -1;  // frames the run shows (-1: not known, the run went on too long)
    uint32_t Rate = 0;    // the card's output rate (0: no sound played)
    bool KeysRanOut = false;  // the run ended waiting for a key the script did not have
    int Width = 0, Height = 0;  // the recorded frames' size (0: not one size, or not known)
};

// Forks. In the child returns true: the caller sets the run up with no outputs and
// the pass feeds the two calls below. In the parent returns false once the pass has
// ended, or after a few seconds of it, with what it saw; a stop signal meanwhile
// ends the program through DosExit.
bool SurveyFork(Survey* survey);

// The pass's observations; at its exit it reports them to the parent.
void SurveySawFrame(int64_t frame);
// A frame of the recorded stretch, as the monitor shows it.
void SurveySawPicture(int width, int height);
void SurveySawSound(uint32_t rate);

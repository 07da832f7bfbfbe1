// The host's speakers, through SDL: the audio device the emulated cards play on.
#pragma once

// Gives the PC's audio output the host's audio device for real-time runs. Each
// stream then opens an SDL device at the card's rate; when the host has no audio
// (no driver, or only SDL's dummy one) the output falls back to its silent sink.
void WindowAudioInstall();
